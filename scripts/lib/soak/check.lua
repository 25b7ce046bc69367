-- wrk script of the soak: sends the requests of one phase and checks every
-- response body against the body computed here, from the request's number,
-- independently of the application.
--
--   wrk -t THREADS ... -s check.lua -- PHASE QUOTA DONE_FILE WRONG_FILE LINES THREADS
--
-- PHASE is "working" or "failing"; each wrk thread stops after QUOTA checked
-- responses and then appends a line to DONE_FILE; the first wrong bodies go
-- to WRONG_FILE with the expected ones; LINES is "name=line,..." for the
-- application's "@line" comments; THREADS is wrk's thread count again.

local threads = {}
local counter = 0

function setup(thread)
  thread:set("id", counter)
  counter = counter + 1
  table.insert(threads, thread)
end

local phase, quota, done_file, wrong_file
local line = {}
local step, next_n = 1, 0
local outstanding = {}
checked, wrong, written = 0, 0, 0
local finished = false

function init(args)
  phase, quota, done_file, wrong_file = args[1], tonumber(args[2]), args[3], args[4]
  for name, value in string.gmatch(args[5], "([%w-]+)=(%d+)") do
    line[name] = value
  end
  step = tonumber(args[6])
  next_n = id
end

-- Numbers interleave over the threads, so that no two requests share one.
function request()
  local n = next_n
  next_n = next_n + step
  outstanding[n] = true
  local script = phase == "working" and "/index.php" or "/failing.php"
  return wrk.format("GET", script .. "?n=" .. n)
end

-- As PHP's hash('adler32', ...).
local function adler32(text)
  local a, b = 1, 0
  for i = 1, #text do
    a = (a + string.byte(text, i)) % 65521
    b = (b + a) % 65521
  end
  return string.format("%04x%04x", b, a)
end

local function working(n)
  local count = n % 5 + 3
  local text, callbacks = {}, {}
  local total, price = 0, 0
  for i = 0, count - 1 do
    price = (i * 7 + n) % 97
    text[#text + 1] = "M|INFO|" .. line.price .. "|item " .. i .. " of order " .. n .. " costs " .. price
    if i % 2 == 0 then
      text[#text + 1] = "M|NOTICE|" .. line.item .. "|even item " .. i .. ": " .. price .. " after " .. total
    end
    callbacks[#callbacks + 1] = "C|DEBUG|price " .. price .. "|" .. line.price
    total = total + price
  end
  local messages = #text
  text[#text + 1] = "S|order|order_total@shop.php:" .. line["return"] .. "#9,main@index.php:" .. line.call .. "#0"
    .. "|$total=" .. total .. ",count($items)=" .. count .. ",strtoupper($label)=ORDER-" .. n
    .. ",array_sum($items)=" .. total
    .. "|n=" .. n .. ",items=array(" .. count .. "),total=" .. total .. ",count=" .. count .. ",i=" .. count
    .. ",price=" .. price .. ",label=order-" .. n .. ",summary=array(3),inactive=0"
  for _, entry in ipairs(callbacks) do
    text[#text + 1] = entry
  end
  text[#text + 1] = "K|2|order_total|order-" .. n .. "|" .. messages
  text[#text + 1] = "R|" .. total .. "|0"
  return "n=" .. n .. " registered=7 callbacks=" .. count .. " messages=" .. messages
    .. " snapshots=1 warnings=none digest=" .. adler32(table.concat(text, "\n") .. "\n") .. "\n"
end

local function failing(n)
  local value, label = n * 2, "risky-" .. n
  local message = "M|WARNING|" .. line.risky .. "|value " .. value .. ", modulo $1, constant $2, text " .. label
  local text = message .. "\n" .. message .. "\n"
    .. "S|expressions-fail|risky@risky.php:" .. line.risky .. "#4,main@failing.php:" .. line["risky-call"] .. "#0"
    .. "|1 % $zero=ERROR,SOAK_NO_SUCH_CONSTANT=ERROR,str_repeat($text, -1)=ERROR,$nothing_here=null,$value=" .. value
    .. "|n=" .. n .. ",zero=0,value=" .. value .. ",text=" .. label .. "\n"
  return "n=" .. n .. " registered=7 refused=3 leaked=0 result=" .. 2 * (value + #label)
    .. " messages=2 snapshots=1 warnings=logpointCallback:2,refused:2,snapshotCallback:1,unparsable:1"
    .. " digest=" .. adler32(text) .. "\n"
end

local function report(got, want)
  wrong = wrong + 1
  if written < 5 then
    written = written + 1
    local file = io.open(wrong_file, "a")
    file:write("got:  " .. got .. "\nwant: " .. want .. "\n")
    file:close()
  end
end

function response(status, headers, body)
  if finished then
    return
  end
  checked = checked + 1
  local n = tonumber(string.match(body or "", "^n=(%d+) "))
  if status ~= 200 or n == nil or not outstanding[n] then
    report("status " .. status .. ": " .. (body or ""), "status 200 and the number of a request sent")
  else
    outstanding[n] = nil
    local want = phase == "working" and working(n) or failing(n)
    if body ~= want then
      report(body, want)
    end
  end
  if checked >= quota then
    finished = true
    local file = io.open(done_file, "a")
    file:write(id .. "\n")
    file:close()
    wrk.thread:stop()
  end
end

function done(summary, latency, requests)
  local total_checked, total_wrong = 0, 0
  for _, thread in ipairs(threads) do
    total_checked = total_checked + thread:get("checked")
    total_wrong = total_wrong + thread:get("wrong")
  end
  local e = summary.errors
  io.write(string.format("soak-check checked=%d wrong=%d requests=%d duration=%.3f errors=%d,%d,%d,%d,%d\n",
    total_checked, total_wrong, summary.requests, summary.duration / 1e6,
    e.connect, e.read, e.write, e.status, e.timeout))
end

// Requests to the console's server. Writes carry the session's CSRF token,
// which the page reads from /api/session once.
let csrf = null;

export async function session() {
  const data = await get('/api/session');
  csrf = data.csrf;
  return data;
}

export async function get(path, params = {}) {
  const query = new URLSearchParams(params).toString();
  const response = await fetch(query ? `${path}?${query}` : path, { credentials: 'same-origin' });
  return answer(response);
}

export async function post(path, body) {
  const response = await fetch(path, {
    method: 'POST',
    credentials: 'same-origin',
    headers: { 'Content-Type': 'application/json', 'X-Console-CSRF': csrf ?? '' },
    body: JSON.stringify(body),
  });
  return answer(response);
}

async function answer(response) {
  const type = response.headers.get('Content-Type') ?? '';
  const data = type.startsWith('application/json') ? await response.json() : { error: await response.text() };
  if (!response.ok) {
    const error = new Error(data.error ?? `HTTP ${response.status}`);
    error.status = response.status;
    error.data = data;
    throw error;
  }
  return data;
}

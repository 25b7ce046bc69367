(() => {
  var __create = Object.create;
  var __defProp = Object.defineProperty;
  var __getOwnPropDesc = Object.getOwnPropertyDescriptor;
  var __getOwnPropNames = Object.getOwnPropertyNames;
  var __getProtoOf = Object.getPrototypeOf;
  var __hasOwnProp = Object.prototype.hasOwnProperty;
  var __commonJS = (cb, mod) => function __require() {
    try {
      return mod || (0, cb[__getOwnPropNames(cb)[0]])((mod = { exports: {} }).exports, mod), mod.exports;
    } catch (e) {
      throw mod = 0, e;
    }
  };
  var __copyProps = (to, from, except, desc) => {
    if (from && typeof from === "object" || typeof from === "function") {
      for (let key of __getOwnPropNames(from))
        if (!__hasOwnProp.call(to, key) && key !== except)
          __defProp(to, key, { get: () => from[key], enumerable: !(desc = __getOwnPropDesc(from, key)) || desc.enumerable });
    }
    return to;
  };
  var __toESM = (mod, isNodeMode, target) => (target = mod != null ? __create(__getProtoOf(mod)) : {}, __copyProps(
    // If the importer is in node compatibility mode or this is not an ESM
    // file that has been converted to a CommonJS file using a Babel-
    // compatible transform (i.e. "__esModule" has not been set), then set
    // "default" to the CommonJS "module.exports" for node compatibility.
    isNodeMode || !mod || !mod.__esModule ? __defProp(target, "default", { value: mod, enumerable: true }) : target,
    mod
  ));

  // node_modules/prismjs/components/prism-core.js
  var require_prism_core = __commonJS({
    "node_modules/prismjs/components/prism-core.js"(exports, module) {
      var _self = typeof window !== "undefined" ? window : typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope ? self : {};
      var Prism3 = (function(_self2) {
        var lang = /(?:^|\s)lang(?:uage)?-([\w-]+)(?=\s|$)/i;
        var uniqueId = 0;
        var plainTextGrammar = {};
        var _ = {
          /**
           * By default, Prism will attempt to highlight all code elements (by calling {@link Prism.highlightAll}) on the
           * current page after the page finished loading. This might be a problem if e.g. you wanted to asynchronously load
           * additional languages or plugins yourself.
           *
           * By setting this value to `true`, Prism will not automatically highlight all code elements on the page.
           *
           * You obviously have to change this value before the automatic highlighting started. To do this, you can add an
           * empty Prism object into the global scope before loading the Prism script like this:
           *
           * ```js
           * window.Prism = window.Prism || {};
           * Prism.manual = true;
           * // add a new <script> to load Prism's script
           * ```
           *
           * @default false
           * @type {boolean}
           * @memberof Prism
           * @public
           */
          manual: _self2.Prism && _self2.Prism.manual,
          /**
           * By default, if Prism is in a web worker, it assumes that it is in a worker it created itself, so it uses
           * `addEventListener` to communicate with its parent instance. However, if you're using Prism manually in your
           * own worker, you don't want it to do this.
           *
           * By setting this value to `true`, Prism will not add its own listeners to the worker.
           *
           * You obviously have to change this value before Prism executes. To do this, you can add an
           * empty Prism object into the global scope before loading the Prism script like this:
           *
           * ```js
           * window.Prism = window.Prism || {};
           * Prism.disableWorkerMessageHandler = true;
           * // Load Prism's script
           * ```
           *
           * @default false
           * @type {boolean}
           * @memberof Prism
           * @public
           */
          disableWorkerMessageHandler: _self2.Prism && _self2.Prism.disableWorkerMessageHandler,
          /**
           * A namespace for utility methods.
           *
           * All function in this namespace that are not explicitly marked as _public_ are for __internal use only__ and may
           * change or disappear at any time.
           *
           * @namespace
           * @memberof Prism
           */
          util: {
            encode: function encode(tokens) {
              if (tokens instanceof Token) {
                return new Token(tokens.type, encode(tokens.content), tokens.alias);
              } else if (Array.isArray(tokens)) {
                return tokens.map(encode);
              } else {
                return tokens.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/\u00a0/g, " ");
              }
            },
            /**
             * Returns the name of the type of the given value.
             *
             * @param {any} o
             * @returns {string}
             * @example
             * type(null)      === 'Null'
             * type(undefined) === 'Undefined'
             * type(123)       === 'Number'
             * type('foo')     === 'String'
             * type(true)      === 'Boolean'
             * type([1, 2])    === 'Array'
             * type({})        === 'Object'
             * type(String)    === 'Function'
             * type(/abc+/)    === 'RegExp'
             */
            type: function(o) {
              return Object.prototype.toString.call(o).slice(8, -1);
            },
            /**
             * Returns a unique number for the given object. Later calls will still return the same number.
             *
             * @param {Object} obj
             * @returns {number}
             */
            objId: function(obj) {
              if (!obj["__id"]) {
                Object.defineProperty(obj, "__id", { value: ++uniqueId });
              }
              return obj["__id"];
            },
            /**
             * Creates a deep clone of the given object.
             *
             * The main intended use of this function is to clone language definitions.
             *
             * @param {T} o
             * @param {Record<number, any>} [visited]
             * @returns {T}
             * @template T
             */
            clone: function deepClone(o, visited) {
              visited = visited || {};
              var clone;
              var id;
              switch (_.util.type(o)) {
                case "Object":
                  id = _.util.objId(o);
                  if (visited[id]) {
                    return visited[id];
                  }
                  clone = /** @type {Record<string, any>} */
                  {};
                  visited[id] = clone;
                  for (var key in o) {
                    if (o.hasOwnProperty(key)) {
                      clone[key] = deepClone(o[key], visited);
                    }
                  }
                  return (
                    /** @type {any} */
                    clone
                  );
                case "Array":
                  id = _.util.objId(o);
                  if (visited[id]) {
                    return visited[id];
                  }
                  clone = [];
                  visited[id] = clone;
                  /** @type {Array} */
                  /** @type {any} */
                  o.forEach(function(v, i) {
                    clone[i] = deepClone(v, visited);
                  });
                  return (
                    /** @type {any} */
                    clone
                  );
                default:
                  return o;
              }
            },
            /**
             * Returns the Prism language of the given element set by a `language-xxxx` or `lang-xxxx` class.
             *
             * If no language is set for the element or the element is `null` or `undefined`, `none` will be returned.
             *
             * @param {Element} element
             * @returns {string}
             */
            getLanguage: function(element) {
              while (element) {
                var m = lang.exec(element.className);
                if (m) {
                  return m[1].toLowerCase();
                }
                element = element.parentElement;
              }
              return "none";
            },
            /**
             * Sets the Prism `language-xxxx` class of the given element.
             *
             * @param {Element} element
             * @param {string} language
             * @returns {void}
             */
            setLanguage: function(element, language) {
              element.className = element.className.replace(RegExp(lang, "gi"), "");
              element.classList.add("language-" + language);
            },
            /**
             * Returns the script element that is currently executing.
             *
             * This does __not__ work for line script element.
             *
             * @returns {HTMLScriptElement | null}
             */
            currentScript: function() {
              if (typeof document === "undefined") {
                return null;
              }
              if (document.currentScript && document.currentScript.tagName === "SCRIPT" && 1 < 2) {
                return (
                  /** @type {any} */
                  document.currentScript
                );
              }
              try {
                throw new Error();
              } catch (err) {
                var src = (/at [^(\r\n]*\((.*):[^:]+:[^:]+\)$/i.exec(err.stack) || [])[1];
                if (src) {
                  var scripts = document.getElementsByTagName("script");
                  for (var i in scripts) {
                    if (scripts[i].src == src) {
                      return scripts[i];
                    }
                  }
                }
                return null;
              }
            },
            /**
             * Returns whether a given class is active for `element`.
             *
             * The class can be activated if `element` or one of its ancestors has the given class and it can be deactivated
             * if `element` or one of its ancestors has the negated version of the given class. The _negated version_ of the
             * given class is just the given class with a `no-` prefix.
             *
             * Whether the class is active is determined by the closest ancestor of `element` (where `element` itself is
             * closest ancestor) that has the given class or the negated version of it. If neither `element` nor any of its
             * ancestors have the given class or the negated version of it, then the default activation will be returned.
             *
             * In the paradoxical situation where the closest ancestor contains __both__ the given class and the negated
             * version of it, the class is considered active.
             *
             * @param {Element} element
             * @param {string} className
             * @param {boolean} [defaultActivation=false]
             * @returns {boolean}
             */
            isActive: function(element, className, defaultActivation) {
              var no = "no-" + className;
              while (element) {
                var classList = element.classList;
                if (classList.contains(className)) {
                  return true;
                }
                if (classList.contains(no)) {
                  return false;
                }
                element = element.parentElement;
              }
              return !!defaultActivation;
            }
          },
          /**
           * This namespace contains all currently loaded languages and the some helper functions to create and modify languages.
           *
           * @namespace
           * @memberof Prism
           * @public
           */
          languages: {
            /**
             * The grammar for plain, unformatted text.
             */
            plain: plainTextGrammar,
            plaintext: plainTextGrammar,
            text: plainTextGrammar,
            txt: plainTextGrammar,
            /**
             * Creates a deep copy of the language with the given id and appends the given tokens.
             *
             * If a token in `redef` also appears in the copied language, then the existing token in the copied language
             * will be overwritten at its original position.
             *
             * ## Best practices
             *
             * Since the position of overwriting tokens (token in `redef` that overwrite tokens in the copied language)
             * doesn't matter, they can technically be in any order. However, this can be confusing to others that trying to
             * understand the language definition because, normally, the order of tokens matters in Prism grammars.
             *
             * Therefore, it is encouraged to order overwriting tokens according to the positions of the overwritten tokens.
             * Furthermore, all non-overwriting tokens should be placed after the overwriting ones.
             *
             * @param {string} id The id of the language to extend. This has to be a key in `Prism.languages`.
             * @param {Grammar} redef The new tokens to append.
             * @returns {Grammar} The new language created.
             * @public
             * @example
             * Prism.languages['css-with-colors'] = Prism.languages.extend('css', {
             *     // Prism.languages.css already has a 'comment' token, so this token will overwrite CSS' 'comment' token
             *     // at its original position
             *     'comment': { ... },
             *     // CSS doesn't have a 'color' token, so this token will be appended
             *     'color': /\b(?:red|green|blue)\b/
             * });
             */
            extend: function(id, redef) {
              var lang2 = _.util.clone(_.languages[id]);
              for (var key in redef) {
                lang2[key] = redef[key];
              }
              return lang2;
            },
            /**
             * Inserts tokens _before_ another token in a language definition or any other grammar.
             *
             * ## Usage
             *
             * This helper method makes it easy to modify existing languages. For example, the CSS language definition
             * not only defines CSS highlighting for CSS documents, but also needs to define highlighting for CSS embedded
             * in HTML through `<style>` elements. To do this, it needs to modify `Prism.languages.markup` and add the
             * appropriate tokens. However, `Prism.languages.markup` is a regular JavaScript object literal, so if you do
             * this:
             *
             * ```js
             * Prism.languages.markup.style = {
             *     // token
             * };
             * ```
             *
             * then the `style` token will be added (and processed) at the end. `insertBefore` allows you to insert tokens
             * before existing tokens. For the CSS example above, you would use it like this:
             *
             * ```js
             * Prism.languages.insertBefore('markup', 'cdata', {
             *     'style': {
             *         // token
             *     }
             * });
             * ```
             *
             * ## Special cases
             *
             * If the grammars of `inside` and `insert` have tokens with the same name, the tokens in `inside`'s grammar
             * will be ignored.
             *
             * This behavior can be used to insert tokens after `before`:
             *
             * ```js
             * Prism.languages.insertBefore('markup', 'comment', {
             *     'comment': Prism.languages.markup.comment,
             *     // tokens after 'comment'
             * });
             * ```
             *
             * ## Limitations
             *
             * The main problem `insertBefore` has to solve is iteration order. Since ES2015, the iteration order for object
             * properties is guaranteed to be the insertion order (except for integer keys) but some browsers behave
             * differently when keys are deleted and re-inserted. So `insertBefore` can't be implemented by temporarily
             * deleting properties which is necessary to insert at arbitrary positions.
             *
             * To solve this problem, `insertBefore` doesn't actually insert the given tokens into the target object.
             * Instead, it will create a new object and replace all references to the target object with the new one. This
             * can be done without temporarily deleting properties, so the iteration order is well-defined.
             *
             * However, only references that can be reached from `Prism.languages` or `insert` will be replaced. I.e. if
             * you hold the target object in a variable, then the value of the variable will not change.
             *
             * ```js
             * var oldMarkup = Prism.languages.markup;
             * var newMarkup = Prism.languages.insertBefore('markup', 'comment', { ... });
             *
             * assert(oldMarkup !== Prism.languages.markup);
             * assert(newMarkup === Prism.languages.markup);
             * ```
             *
             * @param {string} inside The property of `root` (e.g. a language id in `Prism.languages`) that contains the
             * object to be modified.
             * @param {string} before The key to insert before.
             * @param {Grammar} insert An object containing the key-value pairs to be inserted.
             * @param {Object<string, any>} [root] The object containing `inside`, i.e. the object that contains the
             * object to be modified.
             *
             * Defaults to `Prism.languages`.
             * @returns {Grammar} The new grammar object.
             * @public
             */
            insertBefore: function(inside, before, insert, root) {
              root = root || /** @type {any} */
              _.languages;
              var grammar = root[inside];
              var ret = {};
              for (var token in grammar) {
                if (grammar.hasOwnProperty(token)) {
                  if (token == before) {
                    for (var newToken in insert) {
                      if (insert.hasOwnProperty(newToken)) {
                        ret[newToken] = insert[newToken];
                      }
                    }
                  }
                  if (!insert.hasOwnProperty(token)) {
                    ret[token] = grammar[token];
                  }
                }
              }
              var old = root[inside];
              root[inside] = ret;
              _.languages.DFS(_.languages, function(key, value) {
                if (value === old && key != inside) {
                  this[key] = ret;
                }
              });
              return ret;
            },
            // Traverse a language definition with Depth First Search
            DFS: function DFS(o, callback, type, visited) {
              visited = visited || {};
              var objId = _.util.objId;
              for (var i in o) {
                if (o.hasOwnProperty(i)) {
                  callback.call(o, i, o[i], type || i);
                  var property = o[i];
                  var propertyType = _.util.type(property);
                  if (propertyType === "Object" && !visited[objId(property)]) {
                    visited[objId(property)] = true;
                    DFS(property, callback, null, visited);
                  } else if (propertyType === "Array" && !visited[objId(property)]) {
                    visited[objId(property)] = true;
                    DFS(property, callback, i, visited);
                  }
                }
              }
            }
          },
          plugins: {},
          /**
           * This is the most high-level function in Prism’s API.
           * It fetches all the elements that have a `.language-xxxx` class and then calls {@link Prism.highlightElement} on
           * each one of them.
           *
           * This is equivalent to `Prism.highlightAllUnder(document, async, callback)`.
           *
           * @param {boolean} [async=false] Same as in {@link Prism.highlightAllUnder}.
           * @param {HighlightCallback} [callback] Same as in {@link Prism.highlightAllUnder}.
           * @memberof Prism
           * @public
           */
          highlightAll: function(async, callback) {
            _.highlightAllUnder(document, async, callback);
          },
          /**
           * Fetches all the descendants of `container` that have a `.language-xxxx` class and then calls
           * {@link Prism.highlightElement} on each one of them.
           *
           * The following hooks will be run:
           * 1. `before-highlightall`
           * 2. `before-all-elements-highlight`
           * 3. All hooks of {@link Prism.highlightElement} for each element.
           *
           * @param {ParentNode} container The root element, whose descendants that have a `.language-xxxx` class will be highlighted.
           * @param {boolean} [async=false] Whether each element is to be highlighted asynchronously using Web Workers.
           * @param {HighlightCallback} [callback] An optional callback to be invoked on each element after its highlighting is done.
           * @memberof Prism
           * @public
           */
          highlightAllUnder: function(container, async, callback) {
            var env = {
              callback,
              container,
              selector: 'code[class*="language-"], [class*="language-"] code, code[class*="lang-"], [class*="lang-"] code'
            };
            _.hooks.run("before-highlightall", env);
            env.elements = Array.prototype.slice.apply(env.container.querySelectorAll(env.selector));
            _.hooks.run("before-all-elements-highlight", env);
            for (var i = 0, element; element = env.elements[i++]; ) {
              _.highlightElement(element, async === true, env.callback);
            }
          },
          /**
           * Highlights the code inside a single element.
           *
           * The following hooks will be run:
           * 1. `before-sanity-check`
           * 2. `before-highlight`
           * 3. All hooks of {@link Prism.highlight}. These hooks will be run by an asynchronous worker if `async` is `true`.
           * 4. `before-insert`
           * 5. `after-highlight`
           * 6. `complete`
           *
           * Some the above hooks will be skipped if the element doesn't contain any text or there is no grammar loaded for
           * the element's language.
           *
           * @param {Element} element The element containing the code.
           * It must have a class of `language-xxxx` to be processed, where `xxxx` is a valid language identifier.
           * @param {boolean} [async=false] Whether the element is to be highlighted asynchronously using Web Workers
           * to improve performance and avoid blocking the UI when highlighting very large chunks of code. This option is
           * [disabled by default](https://prismjs.com/faq.html#why-is-asynchronous-highlighting-disabled-by-default).
           *
           * Note: All language definitions required to highlight the code must be included in the main `prism.js` file for
           * asynchronous highlighting to work. You can build your own bundle on the
           * [Download page](https://prismjs.com/download.html).
           * @param {HighlightCallback} [callback] An optional callback to be invoked after the highlighting is done.
           * Mostly useful when `async` is `true`, since in that case, the highlighting is done asynchronously.
           * @memberof Prism
           * @public
           */
          highlightElement: function(element, async, callback) {
            var language = _.util.getLanguage(element);
            var grammar = _.languages[language];
            _.util.setLanguage(element, language);
            var parent = element.parentElement;
            if (parent && parent.nodeName.toLowerCase() === "pre") {
              _.util.setLanguage(parent, language);
            }
            var code = element.textContent;
            var env = {
              element,
              language,
              grammar,
              code
            };
            function insertHighlightedCode(highlightedCode) {
              env.highlightedCode = highlightedCode;
              _.hooks.run("before-insert", env);
              env.element.innerHTML = env.highlightedCode;
              _.hooks.run("after-highlight", env);
              _.hooks.run("complete", env);
              callback && callback.call(env.element);
            }
            _.hooks.run("before-sanity-check", env);
            parent = env.element.parentElement;
            if (parent && parent.nodeName.toLowerCase() === "pre" && !parent.hasAttribute("tabindex")) {
              parent.setAttribute("tabindex", "0");
            }
            if (!env.code) {
              _.hooks.run("complete", env);
              callback && callback.call(env.element);
              return;
            }
            _.hooks.run("before-highlight", env);
            if (!env.grammar) {
              insertHighlightedCode(_.util.encode(env.code));
              return;
            }
            if (async && _self2.Worker) {
              var worker = new Worker(_.filename);
              worker.onmessage = function(evt) {
                insertHighlightedCode(evt.data);
              };
              worker.postMessage(JSON.stringify({
                language: env.language,
                code: env.code,
                immediateClose: true
              }));
            } else {
              insertHighlightedCode(_.highlight(env.code, env.grammar, env.language));
            }
          },
          /**
           * Low-level function, only use if you know what you’re doing. It accepts a string of text as input
           * and the language definitions to use, and returns a string with the HTML produced.
           *
           * The following hooks will be run:
           * 1. `before-tokenize`
           * 2. `after-tokenize`
           * 3. `wrap`: On each {@link Token}.
           *
           * @param {string} text A string with the code to be highlighted.
           * @param {Grammar} grammar An object containing the tokens to use.
           *
           * Usually a language definition like `Prism.languages.markup`.
           * @param {string} language The name of the language definition passed to `grammar`.
           * @returns {string} The highlighted HTML.
           * @memberof Prism
           * @public
           * @example
           * Prism.highlight('var foo = true;', Prism.languages.javascript, 'javascript');
           */
          highlight: function(text, grammar, language) {
            var env = {
              code: text,
              grammar,
              language
            };
            _.hooks.run("before-tokenize", env);
            if (!env.grammar) {
              throw new Error('The language "' + env.language + '" has no grammar.');
            }
            env.tokens = _.tokenize(env.code, env.grammar);
            _.hooks.run("after-tokenize", env);
            return Token.stringify(_.util.encode(env.tokens), env.language);
          },
          /**
           * This is the heart of Prism, and the most low-level function you can use. It accepts a string of text as input
           * and the language definitions to use, and returns an array with the tokenized code.
           *
           * When the language definition includes nested tokens, the function is called recursively on each of these tokens.
           *
           * This method could be useful in other contexts as well, as a very crude parser.
           *
           * @param {string} text A string with the code to be highlighted.
           * @param {Grammar} grammar An object containing the tokens to use.
           *
           * Usually a language definition like `Prism.languages.markup`.
           * @returns {TokenStream} An array of strings and tokens, a token stream.
           * @memberof Prism
           * @public
           * @example
           * let code = `var foo = 0;`;
           * let tokens = Prism.tokenize(code, Prism.languages.javascript);
           * tokens.forEach(token => {
           *     if (token instanceof Prism.Token && token.type === 'number') {
           *         console.log(`Found numeric literal: ${token.content}`);
           *     }
           * });
           */
          tokenize: function(text, grammar) {
            var rest = grammar.rest;
            if (rest) {
              for (var token in rest) {
                grammar[token] = rest[token];
              }
              delete grammar.rest;
            }
            var tokenList = new LinkedList();
            addAfter(tokenList, tokenList.head, text);
            matchGrammar(text, tokenList, grammar, tokenList.head, 0);
            return toArray(tokenList);
          },
          /**
           * @namespace
           * @memberof Prism
           * @public
           */
          hooks: {
            all: {},
            /**
             * Adds the given callback to the list of callbacks for the given hook.
             *
             * The callback will be invoked when the hook it is registered for is run.
             * Hooks are usually directly run by a highlight function but you can also run hooks yourself.
             *
             * One callback function can be registered to multiple hooks and the same hook multiple times.
             *
             * @param {string} name The name of the hook.
             * @param {HookCallback} callback The callback function which is given environment variables.
             * @public
             */
            add: function(name, callback) {
              var hooks = _.hooks.all;
              hooks[name] = hooks[name] || [];
              hooks[name].push(callback);
            },
            /**
             * Runs a hook invoking all registered callbacks with the given environment variables.
             *
             * Callbacks will be invoked synchronously and in the order in which they were registered.
             *
             * @param {string} name The name of the hook.
             * @param {Object<string, any>} env The environment variables of the hook passed to all callbacks registered.
             * @public
             */
            run: function(name, env) {
              var callbacks = _.hooks.all[name];
              if (!callbacks || !callbacks.length) {
                return;
              }
              for (var i = 0, callback; callback = callbacks[i++]; ) {
                callback(env);
              }
            }
          },
          Token
        };
        _self2.Prism = _;
        function Token(type, content, alias, matchedStr) {
          this.type = type;
          this.content = content;
          this.alias = alias;
          this.length = (matchedStr || "").length | 0;
        }
        Token.stringify = function stringify(o, language) {
          if (typeof o == "string") {
            return o;
          }
          if (Array.isArray(o)) {
            var s = "";
            o.forEach(function(e) {
              s += stringify(e, language);
            });
            return s;
          }
          var env = {
            type: o.type,
            content: stringify(o.content, language),
            tag: "span",
            classes: ["token", o.type],
            attributes: {},
            language
          };
          var aliases = o.alias;
          if (aliases) {
            if (Array.isArray(aliases)) {
              Array.prototype.push.apply(env.classes, aliases);
            } else {
              env.classes.push(aliases);
            }
          }
          _.hooks.run("wrap", env);
          var attributes = "";
          for (var name in env.attributes) {
            attributes += " " + name + '="' + (env.attributes[name] || "").replace(/"/g, "&quot;") + '"';
          }
          return "<" + env.tag + ' class="' + env.classes.join(" ") + '"' + attributes + ">" + env.content + "</" + env.tag + ">";
        };
        function matchPattern(pattern, pos, text, lookbehind) {
          pattern.lastIndex = pos;
          var match = pattern.exec(text);
          if (match && lookbehind && match[1]) {
            var lookbehindLength = match[1].length;
            match.index += lookbehindLength;
            match[0] = match[0].slice(lookbehindLength);
          }
          return match;
        }
        function matchGrammar(text, tokenList, grammar, startNode, startPos, rematch) {
          for (var token in grammar) {
            if (!grammar.hasOwnProperty(token) || !grammar[token]) {
              continue;
            }
            var patterns = grammar[token];
            patterns = Array.isArray(patterns) ? patterns : [patterns];
            for (var j = 0; j < patterns.length; ++j) {
              if (rematch && rematch.cause == token + "," + j) {
                return;
              }
              var patternObj = patterns[j];
              var inside = patternObj.inside;
              var lookbehind = !!patternObj.lookbehind;
              var greedy = !!patternObj.greedy;
              var alias = patternObj.alias;
              if (greedy && !patternObj.pattern.global) {
                var flags = patternObj.pattern.toString().match(/[imsuy]*$/)[0];
                patternObj.pattern = RegExp(patternObj.pattern.source, flags + "g");
              }
              var pattern = patternObj.pattern || patternObj;
              for (var currentNode = startNode.next, pos = startPos; currentNode !== tokenList.tail; pos += currentNode.value.length, currentNode = currentNode.next) {
                if (rematch && pos >= rematch.reach) {
                  break;
                }
                var str = currentNode.value;
                if (tokenList.length > text.length) {
                  return;
                }
                if (str instanceof Token) {
                  continue;
                }
                var removeCount = 1;
                var match;
                if (greedy) {
                  match = matchPattern(pattern, pos, text, lookbehind);
                  if (!match || match.index >= text.length) {
                    break;
                  }
                  var from = match.index;
                  var to = match.index + match[0].length;
                  var p = pos;
                  p += currentNode.value.length;
                  while (from >= p) {
                    currentNode = currentNode.next;
                    p += currentNode.value.length;
                  }
                  p -= currentNode.value.length;
                  pos = p;
                  if (currentNode.value instanceof Token) {
                    continue;
                  }
                  for (var k = currentNode; k !== tokenList.tail && (p < to || typeof k.value === "string"); k = k.next) {
                    removeCount++;
                    p += k.value.length;
                  }
                  removeCount--;
                  str = text.slice(pos, p);
                  match.index -= pos;
                } else {
                  match = matchPattern(pattern, 0, str, lookbehind);
                  if (!match) {
                    continue;
                  }
                }
                var from = match.index;
                var matchStr = match[0];
                var before = str.slice(0, from);
                var after = str.slice(from + matchStr.length);
                var reach = pos + str.length;
                if (rematch && reach > rematch.reach) {
                  rematch.reach = reach;
                }
                var removeFrom = currentNode.prev;
                if (before) {
                  removeFrom = addAfter(tokenList, removeFrom, before);
                  pos += before.length;
                }
                removeRange(tokenList, removeFrom, removeCount);
                var wrapped = new Token(token, inside ? _.tokenize(matchStr, inside) : matchStr, alias, matchStr);
                currentNode = addAfter(tokenList, removeFrom, wrapped);
                if (after) {
                  addAfter(tokenList, currentNode, after);
                }
                if (removeCount > 1) {
                  var nestedRematch = {
                    cause: token + "," + j,
                    reach
                  };
                  matchGrammar(text, tokenList, grammar, currentNode.prev, pos, nestedRematch);
                  if (rematch && nestedRematch.reach > rematch.reach) {
                    rematch.reach = nestedRematch.reach;
                  }
                }
              }
            }
          }
        }
        function LinkedList() {
          var head = { value: null, prev: null, next: null };
          var tail = { value: null, prev: head, next: null };
          head.next = tail;
          this.head = head;
          this.tail = tail;
          this.length = 0;
        }
        function addAfter(list, node2, value) {
          var next = node2.next;
          var newNode = { value, prev: node2, next };
          node2.next = newNode;
          next.prev = newNode;
          list.length++;
          return newNode;
        }
        function removeRange(list, node2, count) {
          var next = node2.next;
          for (var i = 0; i < count && next !== list.tail; i++) {
            next = next.next;
          }
          node2.next = next;
          next.prev = node2;
          list.length -= i;
        }
        function toArray(list) {
          var array = [];
          var node2 = list.head.next;
          while (node2 !== list.tail) {
            array.push(node2.value);
            node2 = node2.next;
          }
          return array;
        }
        if (!_self2.document) {
          if (!_self2.addEventListener) {
            return _;
          }
          if (!_.disableWorkerMessageHandler) {
            _self2.addEventListener("message", function(evt) {
              var message = JSON.parse(evt.data);
              var lang2 = message.language;
              var code = message.code;
              var immediateClose = message.immediateClose;
              _self2.postMessage(_.highlight(code, _.languages[lang2], lang2));
              if (immediateClose) {
                _self2.close();
              }
            }, false);
          }
          return _;
        }
        var script = _.util.currentScript();
        if (script) {
          _.filename = script.src;
          if (script.hasAttribute("data-manual")) {
            _.manual = true;
          }
        }
        function highlightAutomaticallyCallback() {
          if (!_.manual) {
            _.highlightAll();
          }
        }
        if (!_.manual) {
          var readyState = document.readyState;
          if (readyState === "loading" || readyState === "interactive" && script && script.defer) {
            document.addEventListener("DOMContentLoaded", highlightAutomaticallyCallback);
          } else {
            if (window.requestAnimationFrame) {
              window.requestAnimationFrame(highlightAutomaticallyCallback);
            } else {
              window.setTimeout(highlightAutomaticallyCallback, 16);
            }
          }
        }
        return _;
      })(_self);
      if (typeof module !== "undefined" && module.exports) {
        module.exports = Prism3;
      }
      if (typeof global !== "undefined") {
        global.Prism = Prism3;
      }
    }
  });

  // web/api.js
  var csrf = null;
  async function session() {
    const data = await get("/api/session");
    csrf = data.csrf;
    return data;
  }
  async function get(path, params = {}) {
    const query = new URLSearchParams(params).toString();
    const response = await fetch(query ? `${path}?${query}` : path, { credentials: "same-origin" });
    return answer(response);
  }
  async function post(path, body) {
    const response = await fetch(path, {
      method: "POST",
      credentials: "same-origin",
      headers: { "Content-Type": "application/json", "X-Console-CSRF": csrf ?? "" },
      body: JSON.stringify(body)
    });
    return answer(response);
  }
  async function answer(response) {
    const type = response.headers.get("Content-Type") ?? "";
    const data = type.startsWith("application/json") ? await response.json() : { error: await response.text() };
    if (!response.ok) {
      const error = new Error(data.error ?? `HTTP ${response.status}`);
      error.status = response.status;
      error.data = data;
      throw error;
    }
    return data;
  }

  // web/dom.js
  function el(tag, attributes = {}, ...children) {
    const node2 = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) {
      if (value === null || value === void 0 || value === false) continue;
      if (name === "class") node2.className = value;
      else if (name === "text") node2.textContent = value;
      else if (name.startsWith("on")) node2.addEventListener(name.slice(2), value);
      else if (name === "dataset") Object.assign(node2.dataset, value);
      else node2.setAttribute(name, value === true ? "" : String(value));
    }
    for (const child of children.flat()) {
      if (child === null || child === void 0 || child === false) continue;
      node2.append(child instanceof Node ? child : document.createTextNode(String(child)));
    }
    return node2;
  }
  function clear(node2) {
    node2.replaceChildren();
    return node2;
  }
  function time(seconds) {
    if (typeof seconds !== "number") return "";
    const date = new Date(seconds * 1e3);
    const pad = (n, w = 2) => String(n).padStart(w, "0");
    return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())} ${pad(date.getHours())}:${pad(date.getMinutes())}:${pad(date.getSeconds())}.${pad(date.getMilliseconds(), 3)}`;
  }
  function debounce(fn, ms) {
    let timer = null;
    return (...args) => {
      clearTimeout(timer);
      timer = setTimeout(() => fn(...args), ms);
    };
  }

  // web/prism-manual.js
  window.Prism = { manual: true, disableWorkerMessageHandler: true };

  // web/highlight.js
  var import_prism_core = __toESM(require_prism_core());

  // node_modules/prismjs/components/prism-markup.js
  Prism.languages.markup = {
    "comment": {
      pattern: /<!--(?:(?!<!--)[\s\S])*?-->/,
      greedy: true
    },
    "prolog": {
      pattern: /<\?[\s\S]+?\?>/,
      greedy: true
    },
    "doctype": {
      // https://www.w3.org/TR/xml/#NT-doctypedecl
      pattern: /<!DOCTYPE(?:[^>"'[\]]|"[^"]*"|'[^']*')+(?:\[(?:[^<"'\]]|"[^"]*"|'[^']*'|<(?!!--)|<!--(?:[^-]|-(?!->))*-->)*\]\s*)?>/i,
      greedy: true,
      inside: {
        "internal-subset": {
          pattern: /(^[^\[]*\[)[\s\S]+(?=\]>$)/,
          lookbehind: true,
          greedy: true,
          inside: null
          // see below
        },
        "string": {
          pattern: /"[^"]*"|'[^']*'/,
          greedy: true
        },
        "punctuation": /^<!|>$|[[\]]/,
        "doctype-tag": /^DOCTYPE/i,
        "name": /[^\s<>'"]+/
      }
    },
    "cdata": {
      pattern: /<!\[CDATA\[[\s\S]*?\]\]>/i,
      greedy: true
    },
    "tag": {
      pattern: /<\/?(?!\d)[^\s>\/=$<%]+(?:\s(?:\s*[^\s>\/=]+(?:\s*=\s*(?:"[^"]*"|'[^']*'|[^\s'">=]+(?=[\s>]))|(?=[\s/>])))+)?\s*\/?>/,
      greedy: true,
      inside: {
        "tag": {
          pattern: /^<\/?[^\s>\/]+/,
          inside: {
            "punctuation": /^<\/?/,
            "namespace": /^[^\s>\/:]+:/
          }
        },
        "special-attr": [],
        "attr-value": {
          pattern: /=\s*(?:"[^"]*"|'[^']*'|[^\s'">=]+)/,
          inside: {
            "punctuation": [
              {
                pattern: /^=/,
                alias: "attr-equals"
              },
              {
                pattern: /^(\s*)["']|["']$/,
                lookbehind: true
              }
            ]
          }
        },
        "punctuation": /\/?>/,
        "attr-name": {
          pattern: /[^\s>\/]+/,
          inside: {
            "namespace": /^[^\s>\/:]+:/
          }
        }
      }
    },
    "entity": [
      {
        pattern: /&[\da-z]{1,8};/i,
        alias: "named-entity"
      },
      /&#x?[\da-f]{1,8};/i
    ]
  };
  Prism.languages.markup["tag"].inside["attr-value"].inside["entity"] = Prism.languages.markup["entity"];
  Prism.languages.markup["doctype"].inside["internal-subset"].inside = Prism.languages.markup;
  Prism.hooks.add("wrap", function(env) {
    if (env.type === "entity") {
      env.attributes["title"] = env.content.replace(/&amp;/, "&");
    }
  });
  Object.defineProperty(Prism.languages.markup.tag, "addInlined", {
    /**
     * Adds an inlined language to markup.
     *
     * An example of an inlined language is CSS with `<style>` tags.
     *
     * @param {string} tagName The name of the tag that contains the inlined language. This name will be treated as
     * case insensitive.
     * @param {string} lang The language key.
     * @example
     * addInlined('style', 'css');
     */
    value: function addInlined(tagName, lang) {
      var includedCdataInside = {};
      includedCdataInside["language-" + lang] = {
        pattern: /(^<!\[CDATA\[)[\s\S]+?(?=\]\]>$)/i,
        lookbehind: true,
        inside: Prism.languages[lang]
      };
      includedCdataInside["cdata"] = /^<!\[CDATA\[|\]\]>$/i;
      var inside = {
        "included-cdata": {
          pattern: /<!\[CDATA\[[\s\S]*?\]\]>/i,
          inside: includedCdataInside
        }
      };
      inside["language-" + lang] = {
        pattern: /[\s\S]+/,
        inside: Prism.languages[lang]
      };
      var def = {};
      def[tagName] = {
        pattern: RegExp(/(<__[^>]*>)(?:<!\[CDATA\[(?:[^\]]|\](?!\]>))*\]\]>|(?!<!\[CDATA\[)[\s\S])*?(?=<\/__>)/.source.replace(/__/g, function() {
          return tagName;
        }), "i"),
        lookbehind: true,
        greedy: true,
        inside
      };
      Prism.languages.insertBefore("markup", "cdata", def);
    }
  });
  Object.defineProperty(Prism.languages.markup.tag, "addAttribute", {
    /**
     * Adds an pattern to highlight languages embedded in HTML attributes.
     *
     * An example of an inlined language is CSS with `style` attributes.
     *
     * @param {string} attrName The name of the tag that contains the inlined language. This name will be treated as
     * case insensitive.
     * @param {string} lang The language key.
     * @example
     * addAttribute('style', 'css');
     */
    value: function(attrName, lang) {
      Prism.languages.markup.tag.inside["special-attr"].push({
        pattern: RegExp(
          /(^|["'\s])/.source + "(?:" + attrName + ")" + /\s*=\s*(?:"[^"]*"|'[^']*'|[^\s'">=]+(?=[\s>]))/.source,
          "i"
        ),
        lookbehind: true,
        inside: {
          "attr-name": /^[^\s=]+/,
          "attr-value": {
            pattern: /=[\s\S]+/,
            inside: {
              "value": {
                pattern: /(^=\s*(["']|(?!["'])))\S[\s\S]*(?=\2$)/,
                lookbehind: true,
                alias: [lang, "language-" + lang],
                inside: Prism.languages[lang]
              },
              "punctuation": [
                {
                  pattern: /^=/,
                  alias: "attr-equals"
                },
                /"|'/
              ]
            }
          }
        }
      });
    }
  });
  Prism.languages.html = Prism.languages.markup;
  Prism.languages.mathml = Prism.languages.markup;
  Prism.languages.svg = Prism.languages.markup;
  Prism.languages.xml = Prism.languages.extend("markup", {});
  Prism.languages.ssml = Prism.languages.xml;
  Prism.languages.atom = Prism.languages.xml;
  Prism.languages.rss = Prism.languages.xml;

  // node_modules/prismjs/components/prism-markup-templating.js
  (function(Prism3) {
    function getPlaceholder(language, index) {
      return "___" + language.toUpperCase() + index + "___";
    }
    Object.defineProperties(Prism3.languages["markup-templating"] = {}, {
      buildPlaceholders: {
        /**
         * Tokenize all inline templating expressions matching `placeholderPattern`.
         *
         * If `replaceFilter` is provided, only matches of `placeholderPattern` for which `replaceFilter` returns
         * `true` will be replaced.
         *
         * @param {object} env The environment of the `before-tokenize` hook.
         * @param {string} language The language id.
         * @param {RegExp} placeholderPattern The matches of this pattern will be replaced by placeholders.
         * @param {(match: string) => boolean} [replaceFilter]
         */
        value: function(env, language, placeholderPattern, replaceFilter) {
          if (env.language !== language) {
            return;
          }
          var tokenStack = env.tokenStack = [];
          env.code = env.code.replace(placeholderPattern, function(match) {
            if (typeof replaceFilter === "function" && !replaceFilter(match)) {
              return match;
            }
            var i = tokenStack.length;
            var placeholder;
            while (env.code.indexOf(placeholder = getPlaceholder(language, i)) !== -1) {
              ++i;
            }
            tokenStack[i] = match;
            return placeholder;
          });
          env.grammar = Prism3.languages.markup;
        }
      },
      tokenizePlaceholders: {
        /**
         * Replace placeholders with proper tokens after tokenizing.
         *
         * @param {object} env The environment of the `after-tokenize` hook.
         * @param {string} language The language id.
         */
        value: function(env, language) {
          if (env.language !== language || !env.tokenStack) {
            return;
          }
          env.grammar = Prism3.languages[language];
          var j = 0;
          var keys = Object.keys(env.tokenStack);
          function walkTokens(tokens) {
            for (var i = 0; i < tokens.length; i++) {
              if (j >= keys.length) {
                break;
              }
              var token = tokens[i];
              if (typeof token === "string" || token.content && typeof token.content === "string") {
                var k = keys[j];
                var t = env.tokenStack[k];
                var s = typeof token === "string" ? token : token.content;
                var placeholder = getPlaceholder(language, k);
                var index = s.indexOf(placeholder);
                if (index > -1) {
                  ++j;
                  var before = s.substring(0, index);
                  var middle = new Prism3.Token(language, Prism3.tokenize(t, env.grammar), "language-" + language, t);
                  var after = s.substring(index + placeholder.length);
                  var replacement = [];
                  if (before) {
                    replacement.push.apply(replacement, walkTokens([before]));
                  }
                  replacement.push(middle);
                  if (after) {
                    replacement.push.apply(replacement, walkTokens([after]));
                  }
                  if (typeof token === "string") {
                    tokens.splice.apply(tokens, [i, 1].concat(replacement));
                  } else {
                    token.content = replacement;
                  }
                }
              } else if (token.content) {
                walkTokens(token.content);
              }
            }
            return tokens;
          }
          walkTokens(env.tokens);
        }
      }
    });
  })(Prism);

  // node_modules/prismjs/components/prism-clike.js
  Prism.languages.clike = {
    "comment": [
      {
        pattern: /(^|[^\\])\/\*[\s\S]*?(?:\*\/|$)/,
        lookbehind: true,
        greedy: true
      },
      {
        pattern: /(^|[^\\:])\/\/.*/,
        lookbehind: true,
        greedy: true
      }
    ],
    "string": {
      pattern: /(["'])(?:\\(?:\r\n|[\s\S])|(?!\1)[^\\\r\n])*\1/,
      greedy: true
    },
    "class-name": {
      pattern: /(\b(?:class|extends|implements|instanceof|interface|new|trait)\s+|\bcatch\s+\()[\w.\\]+/i,
      lookbehind: true,
      inside: {
        "punctuation": /[.\\]/
      }
    },
    "keyword": /\b(?:break|catch|continue|do|else|finally|for|function|if|in|instanceof|new|null|return|throw|try|while)\b/,
    "boolean": /\b(?:false|true)\b/,
    "function": /\b\w+(?=\()/,
    "number": /\b0x[\da-f]+\b|(?:\b\d+(?:\.\d*)?|\B\.\d+)(?:e[+-]?\d+)?/i,
    "operator": /[<>]=?|[!=]=?=?|--?|\+\+?|&&?|\|\|?|[?*/~^%]/,
    "punctuation": /[{}[\];(),.:]/
  };

  // node_modules/prismjs/components/prism-php.js
  (function(Prism3) {
    var comment = /\/\*[\s\S]*?\*\/|\/\/.*|#(?!\[).*/;
    var constant = [
      {
        pattern: /\b(?:false|true)\b/i,
        alias: "boolean"
      },
      {
        pattern: /(::\s*)\b[a-z_]\w*\b(?!\s*\()/i,
        greedy: true,
        lookbehind: true
      },
      {
        pattern: /(\b(?:case|const)\s+)\b[a-z_]\w*(?=\s*[;=])/i,
        greedy: true,
        lookbehind: true
      },
      /\b(?:null)\b/i,
      /\b[A-Z_][A-Z0-9_]*\b(?!\s*\()/
    ];
    var number = /\b0b[01]+(?:_[01]+)*\b|\b0o[0-7]+(?:_[0-7]+)*\b|\b0x[\da-f]+(?:_[\da-f]+)*\b|(?:\b\d+(?:_\d+)*\.?(?:\d+(?:_\d+)*)?|\B\.\d+)(?:e[+-]?\d+)?/i;
    var operator = /<?=>|\?\?=?|\.{3}|\??->|[!=]=?=?|::|\*\*=?|--|\+\+|&&|\|\||<<|>>|[?~]|[/^|%*&<>.+-]=?/;
    var punctuation = /[{}\[\](),:;]/;
    Prism3.languages.php = {
      "delimiter": {
        pattern: /\?>$|^<\?(?:php(?=\s)|=)?/i,
        alias: "important"
      },
      "comment": comment,
      "variable": /\$+(?:\w+\b|(?=\{))/,
      "package": {
        pattern: /(namespace\s+|use\s+(?:function\s+)?)(?:\\?\b[a-z_]\w*)+\b(?!\\)/i,
        lookbehind: true,
        inside: {
          "punctuation": /\\/
        }
      },
      "class-name-definition": {
        pattern: /(\b(?:class|enum|interface|trait)\s+)\b[a-z_]\w*(?!\\)\b/i,
        lookbehind: true,
        alias: "class-name"
      },
      "function-definition": {
        pattern: /(\bfunction\s+)[a-z_]\w*(?=\s*\()/i,
        lookbehind: true,
        alias: "function"
      },
      "keyword": [
        {
          pattern: /(\(\s*)\b(?:array|bool|boolean|float|int|integer|object|string)\b(?=\s*\))/i,
          alias: "type-casting",
          greedy: true,
          lookbehind: true
        },
        {
          pattern: /([(,?]\s*)\b(?:array(?!\s*\()|bool|callable|(?:false|null)(?=\s*\|)|float|int|iterable|mixed|object|self|static|string)\b(?=\s*\$)/i,
          alias: "type-hint",
          greedy: true,
          lookbehind: true
        },
        {
          pattern: /(\)\s*:\s*(?:\?\s*)?)\b(?:array(?!\s*\()|bool|callable|(?:false|null)(?=\s*\|)|float|int|iterable|mixed|never|object|self|static|string|void)\b/i,
          alias: "return-type",
          greedy: true,
          lookbehind: true
        },
        {
          pattern: /\b(?:array(?!\s*\()|bool|float|int|iterable|mixed|object|string|void)\b/i,
          alias: "type-declaration",
          greedy: true
        },
        {
          pattern: /(\|\s*)(?:false|null)\b|\b(?:false|null)(?=\s*\|)/i,
          alias: "type-declaration",
          greedy: true,
          lookbehind: true
        },
        {
          pattern: /\b(?:parent|self|static)(?=\s*::)/i,
          alias: "static-context",
          greedy: true
        },
        {
          // yield from
          pattern: /(\byield\s+)from\b/i,
          lookbehind: true
        },
        // `class` is always a keyword unlike other keywords
        /\bclass\b/i,
        {
          // https://www.php.net/manual/en/reserved.keywords.php
          //
          // keywords cannot be preceded by "->"
          // the complex lookbehind means `(?<!(?:->|::)\s*)`
          pattern: /((?:^|[^\s>:]|(?:^|[^-])>|(?:^|[^:]):)\s*)\b(?:abstract|and|array|as|break|callable|case|catch|clone|const|continue|declare|default|die|do|echo|else|elseif|empty|enddeclare|endfor|endforeach|endif|endswitch|endwhile|enum|eval|exit|extends|final|finally|fn|for|foreach|function|global|goto|if|implements|include|include_once|instanceof|insteadof|interface|isset|list|match|namespace|never|new|or|parent|print|private|protected|public|readonly|require|require_once|return|self|static|switch|throw|trait|try|unset|use|var|while|xor|yield|__halt_compiler)\b/i,
          lookbehind: true
        }
      ],
      "argument-name": {
        pattern: /([(,]\s*)\b[a-z_]\w*(?=\s*:(?!:))/i,
        lookbehind: true
      },
      "class-name": [
        {
          pattern: /(\b(?:extends|implements|instanceof|new(?!\s+self|\s+static))\s+|\bcatch\s*\()\b[a-z_]\w*(?!\\)\b/i,
          greedy: true,
          lookbehind: true
        },
        {
          pattern: /(\|\s*)\b[a-z_]\w*(?!\\)\b/i,
          greedy: true,
          lookbehind: true
        },
        {
          pattern: /\b[a-z_]\w*(?!\\)\b(?=\s*\|)/i,
          greedy: true
        },
        {
          pattern: /(\|\s*)(?:\\?\b[a-z_]\w*)+\b/i,
          alias: "class-name-fully-qualified",
          greedy: true,
          lookbehind: true,
          inside: {
            "punctuation": /\\/
          }
        },
        {
          pattern: /(?:\\?\b[a-z_]\w*)+\b(?=\s*\|)/i,
          alias: "class-name-fully-qualified",
          greedy: true,
          inside: {
            "punctuation": /\\/
          }
        },
        {
          pattern: /(\b(?:extends|implements|instanceof|new(?!\s+self\b|\s+static\b))\s+|\bcatch\s*\()(?:\\?\b[a-z_]\w*)+\b(?!\\)/i,
          alias: "class-name-fully-qualified",
          greedy: true,
          lookbehind: true,
          inside: {
            "punctuation": /\\/
          }
        },
        {
          pattern: /\b[a-z_]\w*(?=\s*\$)/i,
          alias: "type-declaration",
          greedy: true
        },
        {
          pattern: /(?:\\?\b[a-z_]\w*)+(?=\s*\$)/i,
          alias: ["class-name-fully-qualified", "type-declaration"],
          greedy: true,
          inside: {
            "punctuation": /\\/
          }
        },
        {
          pattern: /\b[a-z_]\w*(?=\s*::)/i,
          alias: "static-context",
          greedy: true
        },
        {
          pattern: /(?:\\?\b[a-z_]\w*)+(?=\s*::)/i,
          alias: ["class-name-fully-qualified", "static-context"],
          greedy: true,
          inside: {
            "punctuation": /\\/
          }
        },
        {
          pattern: /([(,?]\s*)[a-z_]\w*(?=\s*\$)/i,
          alias: "type-hint",
          greedy: true,
          lookbehind: true
        },
        {
          pattern: /([(,?]\s*)(?:\\?\b[a-z_]\w*)+(?=\s*\$)/i,
          alias: ["class-name-fully-qualified", "type-hint"],
          greedy: true,
          lookbehind: true,
          inside: {
            "punctuation": /\\/
          }
        },
        {
          pattern: /(\)\s*:\s*(?:\?\s*)?)\b[a-z_]\w*(?!\\)\b/i,
          alias: "return-type",
          greedy: true,
          lookbehind: true
        },
        {
          pattern: /(\)\s*:\s*(?:\?\s*)?)(?:\\?\b[a-z_]\w*)+\b(?!\\)/i,
          alias: ["class-name-fully-qualified", "return-type"],
          greedy: true,
          lookbehind: true,
          inside: {
            "punctuation": /\\/
          }
        }
      ],
      "constant": constant,
      "function": {
        pattern: /(^|[^\\\w])\\?[a-z_](?:[\w\\]*\w)?(?=\s*\()/i,
        lookbehind: true,
        inside: {
          "punctuation": /\\/
        }
      },
      "property": {
        pattern: /(->\s*)\w+/,
        lookbehind: true
      },
      "number": number,
      "operator": operator,
      "punctuation": punctuation
    };
    var string_interpolation = {
      pattern: /\{\$(?:\{(?:\{[^{}]+\}|[^{}]+)\}|[^{}])+\}|(^|[^\\{])\$+(?:\w+(?:\[[^\r\n\[\]]+\]|->\w+)?)/,
      lookbehind: true,
      inside: Prism3.languages.php
    };
    var string = [
      {
        pattern: /<<<'([^']+)'[\r\n](?:.*[\r\n])*?\1;/,
        alias: "nowdoc-string",
        greedy: true,
        inside: {
          "delimiter": {
            pattern: /^<<<'[^']+'|[a-z_]\w*;$/i,
            alias: "symbol",
            inside: {
              "punctuation": /^<<<'?|[';]$/
            }
          }
        }
      },
      {
        pattern: /<<<(?:"([^"]+)"[\r\n](?:.*[\r\n])*?\1;|([a-z_]\w*)[\r\n](?:.*[\r\n])*?\2;)/i,
        alias: "heredoc-string",
        greedy: true,
        inside: {
          "delimiter": {
            pattern: /^<<<(?:"[^"]+"|[a-z_]\w*)|[a-z_]\w*;$/i,
            alias: "symbol",
            inside: {
              "punctuation": /^<<<"?|[";]$/
            }
          },
          "interpolation": string_interpolation
        }
      },
      {
        pattern: /`(?:\\[\s\S]|[^\\`])*`/,
        alias: "backtick-quoted-string",
        greedy: true
      },
      {
        pattern: /'(?:\\[\s\S]|[^\\'])*'/,
        alias: "single-quoted-string",
        greedy: true
      },
      {
        pattern: /"(?:\\[\s\S]|[^\\"])*"/,
        alias: "double-quoted-string",
        greedy: true,
        inside: {
          "interpolation": string_interpolation
        }
      }
    ];
    Prism3.languages.insertBefore("php", "variable", {
      "string": string,
      "attribute": {
        pattern: /#\[(?:[^"'\/#]|\/(?![*/])|\/\/.*$|#(?!\[).*$|\/\*(?:[^*]|\*(?!\/))*\*\/|"(?:\\[\s\S]|[^\\"])*"|'(?:\\[\s\S]|[^\\'])*')+\](?=\s*[a-z$#])/im,
        greedy: true,
        inside: {
          "attribute-content": {
            pattern: /^(#\[)[\s\S]+(?=\]$)/,
            lookbehind: true,
            // inside can appear subset of php
            inside: {
              "comment": comment,
              "string": string,
              "attribute-class-name": [
                {
                  pattern: /([^:]|^)\b[a-z_]\w*(?!\\)\b/i,
                  alias: "class-name",
                  greedy: true,
                  lookbehind: true
                },
                {
                  pattern: /([^:]|^)(?:\\?\b[a-z_]\w*)+/i,
                  alias: [
                    "class-name",
                    "class-name-fully-qualified"
                  ],
                  greedy: true,
                  lookbehind: true,
                  inside: {
                    "punctuation": /\\/
                  }
                }
              ],
              "constant": constant,
              "number": number,
              "operator": operator,
              "punctuation": punctuation
            }
          },
          "delimiter": {
            pattern: /^#\[|\]$/,
            alias: "punctuation"
          }
        }
      }
    });
    Prism3.hooks.add("before-tokenize", function(env) {
      if (!/<\?/.test(env.code)) {
        return;
      }
      var phpPattern = /<\?(?:[^"'/#]|\/(?![*/])|("|')(?:\\[\s\S]|(?!\1)[^\\])*\1|(?:\/\/|#(?!\[))(?:[^?\n\r]|\?(?!>))*(?=$|\?>|[\r\n])|#\[|\/\*(?:[^*]|\*(?!\/))*(?:\*\/|$))*?(?:\?>|$)/g;
      Prism3.languages["markup-templating"].buildPlaceholders(env, "php", phpPattern);
    });
    Prism3.hooks.add("after-tokenize", function(env) {
      Prism3.languages["markup-templating"].tokenizePlaceholders(env, "php");
    });
  })(Prism);

  // web/highlight.js
  var grammars = { php: () => import_prism_core.default.languages.php, phtml: () => import_prism_core.default.languages.php, inc: () => import_prism_core.default.languages.php };
  function tokenLines(text, path) {
    const extension = path.split(".").pop().toLowerCase();
    const grammar = grammars[extension]?.();
    const lines = [[]];
    const push = (piece, classes) => {
      const parts = piece.split("\n");
      parts.forEach((part, i) => {
        if (i > 0) lines.push([]);
        if (part !== "") lines[lines.length - 1].push([part, classes]);
      });
    };
    if (!grammar) {
      push(text, "");
      return lines;
    }
    const walk = (tokens, classes) => {
      for (const token of tokens) {
        if (typeof token === "string") {
          push(token, classes);
          continue;
        }
        const aliases = Array.isArray(token.alias) ? token.alias : token.alias ? [token.alias] : [];
        const own = [classes, "token", token.type, ...aliases].filter(Boolean).join(" ");
        walk(Array.isArray(token.content) ? token.content : [token.content], own);
      }
    };
    walk(import_prism_core.default.tokenize(text, grammar), "");
    return lines;
  }

  // web/source.js
  var SourceView = class {
    constructor({ list, search, count, head, body, onLineClick, renderNotes: renderNotes2 }) {
      Object.assign(this, { list, search, count, head, body, onLineClick, renderNotes: renderNotes2 });
      this.files = [];
      this.path = null;
      this.lineNodes = [];
      this.notes = [];
      search.addEventListener("input", () => this.renderList());
    }
    async loadFiles() {
      const data = await get("/api/files");
      this.files = data.files;
      this.cut = data.cut;
      this.renderList();
    }
    renderList() {
      const words = this.search.value.toLowerCase().split(/\s+/).filter(Boolean);
      const matching = this.files.filter((f) => words.every((w) => f.toLowerCase().includes(w)));
      clear(this.list);
      for (const file of matching.slice(0, 500)) {
        const slash = file.lastIndexOf("/");
        this.list.append(el(
          "li",
          {},
          el(
            "button",
            {
              type: "button",
              class: file === this.path ? "file current" : "file",
              title: file,
              dataset: { path: file },
              onclick: () => this.open(file)
            },
            el("span", { class: "file-name", text: file.slice(slash + 1) }),
            slash >= 0 ? el("span", { class: "file-dir dim", text: ` ${file.slice(0, slash)}` }) : null
          )
        ));
      }
      this.count.textContent = `${matching.length} of ${this.files.length} files${this.cut ? " (the list was cut)" : ""}` + (matching.length > 500 ? ", the first 500 shown" : "");
    }
    /** Opens the file (when it is not open) and brings $line into view. */
    async open(path, line = null) {
      if (path !== this.path) {
        let data;
        try {
          data = await get("/api/file", { path });
        } catch (error) {
          clear(this.head).append(el("span", { class: "error", text: error.message }));
          return;
        }
        this.path = path;
        this.render(data);
        this.renderList();
        history.replaceState(null, "", `#file=${encodeURIComponent(path)}`);
      }
      if (line !== null) this.reveal(line);
    }
    render(data) {
      clear(this.head).append(
        el("span", { class: "path", text: data.path }),
        el("span", { class: "dim", text: data.cut ? " (only the start of the file is shown)" : "" })
      );
      const code = el("div", { class: "code", role: "list" });
      this.lineNodes = [null];
      tokenLines(data.text, data.path).forEach((pieces, index) => {
        const number = index + 1;
        const text = el("span", { class: "text" }, pieces.map(([piece, classes]) => classes ? el("span", { class: classes, text: piece }) : piece));
        const line = el(
          "div",
          { class: "line", role: "listitem", dataset: { line: String(number) } },
          el("button", {
            type: "button",
            class: "line-number",
            title: `place a breakpoint at line ${number}`,
            onclick: () => this.onLineClick(this.path, number)
          }, String(number)),
          el("span", { class: "marks" }),
          text
        );
        this.lineNodes.push(line);
        code.append(line);
      });
      if (this.lineNodes.length > 2 && data.text.endsWith("\n")) {
        this.lineNodes.pop().remove();
      }
      clear(this.body).append(code);
      this.notes = [];
      this.renderNotes();
    }
    lineCount() {
      return this.lineNodes.length - 1;
    }
    reveal(line) {
      const node2 = this.lineNodes[Math.min(line, this.lineCount())];
      if (!node2) return;
      for (const old of this.body.querySelectorAll(".line.target")) old.classList.remove("target");
      node2.classList.add("target");
      node2.scrollIntoView({ block: "center" });
    }
    /** Puts an element under the line (a breakpoint's note, the editor). */
    after(line, element) {
      let anchor = this.lineNodes[line];
      if (!anchor) return;
      while (anchor.nextElementSibling && !anchor.nextElementSibling.classList.contains("line")) {
        anchor = anchor.nextElementSibling;
      }
      anchor.after(element);
    }
    /** Replaces every line's marks and notes with those that $notes gives: [{line, mark, note}]. */
    setNotes(items) {
      for (const node2 of this.notes) node2.remove();
      this.notes = [];
      for (const line of this.lineNodes.slice(1)) {
        clear(line.querySelector(".marks"));
        line.classList.remove("has-breakpoint");
      }
      for (const { line, mark, note } of items) {
        const node2 = this.lineNodes[line];
        if (!node2) continue;
        if (mark) {
          node2.querySelector(".marks").append(mark);
          node2.classList.add("has-breakpoint");
        }
        if (note) {
          this.insertNote(line, note);
        }
      }
    }
    insertNote(line, note) {
      let anchor = this.lineNodes[line];
      while (anchor.nextElementSibling && anchor.nextElementSibling.classList.contains("note")) {
        anchor = anchor.nextElementSibling;
      }
      anchor.after(note);
      this.notes.push(note);
    }
  };

  // web/editor.js
  var PLACEHOLDER = /(?<!\$)\$(0|[1-9][0-9]*)/g;
  var Editor = class {
    /**
     * @param {object} breakpoint the breakpoint edited, or {file, line} of a new one
     * @param {object} options levels, statementsChecked, onSaved, onClose
     */
    constructor(breakpoint, { levels, statementsChecked, onSaved, onClose }) {
      this.original = breakpoint;
      this.options = { levels, statementsChecked, onSaved, onClose };
      this.checks = /* @__PURE__ */ new Map();
      this.expressionRows = [];
      this.node = this.build(breakpoint);
      this.update();
    }
    build(b) {
      const isNew = !b.id;
      this.type = b.type ?? "snapshot";
      const group = `type-${Math.random().toString(36).slice(2)}`;
      const radio = (value, label) => el(
        "label",
        { class: "choice" },
        el("input", {
          type: "radio",
          name: group,
          value,
          checked: this.type === value,
          disabled: !isNew,
          onchange: () => {
            this.type = value;
            this.update();
          }
        }),
        ` ${label}`
      );
      this.condition = this.statementField("condition", b.condition ?? "", "a condition, e.g. $total > 100 (empty: always)");
      this.expressionList = el("div", { class: "expressions" });
      for (const expression of b.expressions ?? []) this.addExpression(expression);
      this.format = el("input", {
        type: "text",
        name: "format",
        class: "wide",
        value: b.format ?? "",
        placeholder: "message, e.g. order $0 paid $1",
        oninput: () => this.update()
      });
      this.formatReason = el("span", { class: "reason" });
      this.level = el("select", { name: "level" }, this.options.levels.map((l) => el("option", { value: l, selected: (b.level ?? "INFO") === l, text: l })));
      this.maxDepth = el("input", { type: "number", name: "maxDepth", min: "0", value: String(b.maxDepth ?? 0), oninput: () => this.update() });
      this.hits = el("input", { type: "number", name: "hits", min: "1", value: String(b.hits ?? 1), oninput: () => this.update() });
      this.saveButton = el("button", { type: "submit", class: "primary", text: isNew ? "Save" : "Save changes" });
      this.message = el("p", { class: "form-message" });
      this.logpointRows = [
        el("div", { class: "field" }, el("label", { text: "Message" }), this.format, this.formatReason),
        el("div", { class: "field" }, el("label", { text: "Level" }), this.level)
      ];
      this.snapshotRows = [
        el(
          "div",
          { class: "field" },
          el("label", { text: "Max depth", title: "frames from the breakpoint outward that get their locals; 0: all" }),
          this.maxDepth,
          el("label", { class: "inline", text: "Hits", title: "captures in all, across every process" }),
          this.hits
        )
      ];
      this.expressionsLabel = el("label", {});
      const form = el(
        "form",
        { class: "editor", onsubmit: (event) => {
          event.preventDefault();
          this.save();
        } },
        el(
          "div",
          { class: "editor-title" },
          el("strong", { text: isNew ? `New breakpoint at line ${b.line}` : `Edit ${b.type} ${b.id}` }),
          el("span", { class: "dim", text: ` ${b.file ?? b.path}:${b.line}` })
        ),
        el("div", { class: "field" }, el("label", { text: "Kind" }), radio("snapshot", "Snapshot"), radio("logpoint", "Logpoint")),
        el("div", { class: "field" }, el("label", { text: "Condition" }), this.condition.input, this.condition.reason),
        el("div", { class: "field top" }, this.expressionsLabel, el(
          "div",
          {},
          this.expressionList,
          el("button", { type: "button", class: "small", text: "+ expression", onclick: () => {
            this.addExpression("").input.focus();
            this.update();
          } })
        )),
        ...this.logpointRows,
        ...this.snapshotRows,
        el(
          "div",
          { class: "actions" },
          this.saveButton,
          el("button", { type: "button", text: "Cancel", onclick: () => this.options.onClose() }),
          this.message
        )
      );
      if (!this.options.statementsChecked) {
        this.message.textContent = "The console's PHP does not have the extension: statements cannot be checked, and a breakpoint with a condition or expressions cannot be saved.";
      }
      return form;
    }
    statementField(name, value, placeholder) {
      const field = {
        name,
        input: el("input", { type: "text", name, class: "wide statement", value, placeholder, spellcheck: "false", autocomplete: "off" }),
        reason: el("span", { class: "reason" })
      };
      const check = debounce(() => this.check(field), 200);
      field.input.addEventListener("input", () => {
        field.reason.textContent = "";
        field.reason.className = "reason";
        this.update();
        check();
      });
      this.check(field);
      return field;
    }
    addExpression(value) {
      const field = this.statementField("expression", value, "an expression, e.g. $order->id");
      const row2 = el(
        "div",
        { class: "expression" },
        el("span", { class: "placeholder" }),
        field.input,
        el("button", {
          type: "button",
          class: "small",
          title: "remove this expression",
          text: "×",
          onclick: () => {
            row2.remove();
            this.expressionRows = this.expressionRows.filter((r) => r !== entry);
            this.checks.delete(field);
            this.update();
          }
        }),
        field.reason
      );
      const entry = { row: row2, field };
      this.expressionRows.push(entry);
      this.expressionList.append(row2);
      return field;
    }
    /** Asks the extension about the field's statement; an empty condition needs no answer. */
    async check(field) {
      const text = field.input.value;
      if (field.name === "condition" && text.trim() === "") {
        this.checks.set(field, { text, valid: true });
        this.update();
        return;
      }
      if (text.trim() === "") {
        this.checks.set(field, { text, valid: false, reason: "empty" });
        this.update();
        return;
      }
      this.checks.set(field, { text, pending: true });
      field.reason.textContent = "checking…";
      field.reason.className = "reason pending";
      try {
        const answer2 = await post("/api/validate", { statement: text });
        if (field.input.value !== text) return;
        this.checks.set(field, { text, valid: answer2.valid, reason: answer2.reason });
      } catch (error) {
        this.checks.set(field, { text, valid: false, reason: error.message });
      }
      this.update();
    }
    fields() {
      return [this.condition, ...this.expressionRows.map((r) => r.field)];
    }
    /** Shows each field's state and allows saving only when all are accepted. */
    update() {
      if (!this.saveButton) return;
      const logpoint = this.type === "logpoint";
      for (const row2 of this.logpointRows) row2.hidden = !logpoint;
      for (const row2 of this.snapshotRows) row2.hidden = logpoint;
      this.expressionsLabel.textContent = logpoint ? "Expressions ($0, $1…)" : "Watch";
      this.expressionRows.forEach(({ row: row2 }, i) => {
        row2.querySelector(".placeholder").textContent = logpoint ? `$${i}` : "";
      });
      let ready = true;
      for (const field of this.fields()) {
        const state2 = this.checks.get(field);
        const current = state2 && state2.text === field.input.value;
        if (!current || state2.pending) {
          ready = false;
          continue;
        }
        field.input.classList.toggle("invalid", !state2.valid);
        field.input.setAttribute("aria-invalid", String(!state2.valid));
        field.reason.className = state2.valid ? "reason ok" : "reason refused";
        field.reason.textContent = state2.valid ? field.input.value.trim() === "" ? "" : "✓" : state2.reason ?? "refused";
        ready && (ready = state2.valid);
      }
      if (logpoint) {
        const problem = this.formatProblem();
        this.formatReason.textContent = problem ?? "";
        this.formatReason.className = problem ? "reason refused" : "reason";
        this.format.classList.toggle("invalid", problem !== null);
        ready && (ready = problem === null);
      } else {
        ready && (ready = Number.isInteger(Number(this.maxDepth.value)) && Number(this.maxDepth.value) >= 0 && Number.isInteger(Number(this.hits.value)) && Number(this.hits.value) >= 1);
      }
      this.saveButton.disabled = !ready;
    }
    formatProblem() {
      const format = this.format.value;
      if (format.trim() === "") return "a logpoint needs a message";
      const count = this.expressionRows.length;
      for (const [, index] of format.matchAll(PLACEHOLDER)) {
        if (Number(index) >= count) return `$${index} names expression #${Number(index) + 1}, and there ${count === 1 ? "is 1 expression" : `are ${count} expressions`}`;
      }
      return null;
    }
    async save() {
      const logpoint = this.type === "logpoint";
      const body = {
        type: this.type,
        id: this.original.id ?? null,
        file: this.original.path ?? this.original.file,
        line: this.original.line,
        condition: this.condition.input.value,
        expressions: this.expressionRows.map((r) => r.field.input.value),
        ...logpoint ? { format: this.format.value, level: this.level.value } : { maxDepth: Number(this.maxDepth.value), hits: Number(this.hits.value) }
      };
      this.saveButton.disabled = true;
      this.message.textContent = "saving…";
      try {
        const answer2 = await post("/api/breakpoints/save", body);
        this.options.onSaved(answer2.id);
      } catch (error) {
        const errors = error.data?.errors ?? {};
        this.message.textContent = `Not saved: ${Object.entries(errors).map(([f, m]) => `${f}: ${m}`).join("; ") || error.message}`;
        this.message.className = "form-message refused";
        this.update();
      }
    }
  };

  // web/tree.js
  var PAGE = 100;
  var REDACTED = "[redacted]";
  var MARKER = /^\[(cut|ref|cycle|resource|not read)\b[^\]]*\]$/;
  var CUT_TAIL = /…\[cut: (\d+) bytes\]$/;
  function describe(value) {
    if (value === null) return { summary: "null", kind: "null" };
    if (typeof value === "boolean") return { summary: String(value), kind: "bool" };
    if (typeof value === "number") return { summary: String(value), kind: "number" };
    if (typeof value === "string") return describeString(value);
    if (Array.isArray(value)) {
      return { summary: `array(${value.length})`, kind: "array", children: () => value.map((v, i) => [String(i), v]) };
    }
    if (typeof value === "object") {
      const entries = Object.entries(value);
      if (typeof value["@class"] === "string") {
        const properties = entries.filter(([k]) => k !== "@class");
        const lazy = typeof value["@lazy"] === "string" ? ` (lazy: ${value["@lazy"]})` : "";
        return { summary: `${value["@class"]}${lazy}`, kind: "object", children: () => properties.filter(([k]) => k !== "@lazy") };
      }
      const shown = entries.filter(([k]) => k !== "…").length;
      return { summary: `array(${shown}${entries.length > shown ? "+" : ""})`, kind: "array", children: () => entries };
    }
    return { summary: String(value), kind: "other" };
  }
  function describeString(value) {
    if (value === REDACTED) return { summary: REDACTED, kind: "redacted", title: "redacted by the agent: named like a secret, or looks like one" };
    if (MARKER.test(value)) return { summary: value, kind: "marker", title: "left out by the agent or the extension" };
    const cut = CUT_TAIL.exec(value);
    if (cut) {
      return { summary: JSON.stringify(value.slice(0, cut.index)), kind: "string", cut: `…[cut: ${cut[1]} bytes]` };
    }
    return { summary: JSON.stringify(value), kind: "string" };
  }
  function node(key, value, { open = false, keyClass = "key", extra = null } = {}) {
    const info = describe(value);
    return row(key, info, { open, keyClass, extra });
  }
  function section(label, summary, children, { open = false, extra = null, keyClass = "section" } = {}) {
    return row(label, { summary, kind: "section", children }, { open, keyClass, extra });
  }
  function row(key, info, { open, keyClass, extra }) {
    const item = el("li", { class: "tree-node" });
    const expandable = typeof info.children === "function";
    const toggle = el("button", {
      type: "button",
      class: "toggle",
      "aria-expanded": "false",
      disabled: !expandable,
      "aria-label": expandable ? `open ${key}` : null
    }, expandable ? "▸" : " ");
    const label = el("span", { class: keyClass, text: key });
    const summary = el("span", { class: `value ${info.kind}`, title: info.title ?? null, text: info.summary });
    const head = el(
      "div",
      { class: "tree-row" },
      toggle,
      label,
      el("span", { class: "colon", text: key === "" ? "" : " " }),
      summary,
      info.cut ? el("span", { class: "value marker", title: "the rest was cut", text: ` ${info.cut}` }) : null,
      extra
    );
    item.append(head);
    if (key === "…") {
      head.classList.add("cut-row");
    }
    let list = null;
    const setOpen = (wanted) => {
      if (!expandable) return;
      if (wanted && list === null) {
        list = el("ul", { class: "tree" });
        appendPage(list, info.children(), 0);
        item.append(list);
      }
      if (list) list.hidden = !wanted;
      toggle.textContent = wanted ? "▾" : "▸";
      toggle.setAttribute("aria-expanded", String(wanted));
    };
    toggle.addEventListener("click", () => setOpen(toggle.getAttribute("aria-expanded") !== "true"));
    label.addEventListener("click", () => setOpen(toggle.getAttribute("aria-expanded") !== "true"));
    if (open) setOpen(true);
    return item;
  }
  function appendPage(list, children, from) {
    const page = children.slice(from, from + PAGE);
    for (const child of page) {
      list.append(child instanceof Node ? child : node(child[0], child[1]));
    }
    if (children.length > from + PAGE) {
      const more = el("li", { class: "tree-more" }, el("button", { type: "button", text: `show ${Math.min(PAGE, children.length - from - PAGE)} more of ${children.length - from - PAGE}` }));
      more.firstChild.addEventListener("click", () => {
        more.remove();
        appendPage(list, children, from + PAGE);
      });
      list.append(more);
    }
  }

  // web/results.js
  var KEPT = 2e4;
  var SHOWN = 500;
  var Results = class {
    constructor({ openSource, logList, logMore, snapshotList, snapshotView, filters, counts }) {
      Object.assign(this, { openSource, logList, logMore, snapshotList, snapshotView, filters, counts });
      this.logs = [];
      this.snapshots = [];
      this.cursor = null;
      this.known = { ids: /* @__PURE__ */ new Set(), levels: /* @__PURE__ */ new Set() };
      for (const input of Object.values(filters)) input.addEventListener("input", () => this.renderLogs());
      this.openCursor = null;
    }
    /** Fetches what came since the last look; true when anything did. */
    async poll() {
      const data = await get("/api/results", this.cursor === null ? {} : { cursor: this.cursor });
      this.cursor = data.next;
      let newLogs = false;
      let newSnapshots = false;
      for (const item of data.records) {
        if (item.record.type === "log") {
          this.logs.push(item);
          newLogs = true;
          this.remember(item.record);
        } else if (item.record.type === "snapshot") {
          this.snapshots.push(item);
          newSnapshots = true;
        }
      }
      if (this.logs.length > KEPT) this.logs.splice(0, this.logs.length - KEPT);
      if (newLogs) this.renderLogs();
      if (newSnapshots) this.renderSnapshots();
      return newLogs || newSnapshots;
    }
    remember(record) {
      for (const [set, value, select] of [[this.known.ids, record.id, this.filters.breakpoint], [this.known.levels, record.level, this.filters.level]]) {
        if (typeof value === "string" && !set.has(value)) {
          set.add(value);
          select.append(el("option", { value, text: value }));
        }
      }
    }
    matches(record, now) {
      const { breakpoint, level, request, time: since } = this.filters;
      if (breakpoint.value && record.id !== breakpoint.value) return false;
      if (level.value && record.level !== level.value) return false;
      const wanted = request.value.trim().toLowerCase();
      if (wanted && !`${record.request ?? ""} ${record.requestId ?? ""}`.toLowerCase().includes(wanted)) return false;
      if (since.value && !(record.time >= now - Number(since.value))) return false;
      return true;
    }
    renderLogs() {
      const now = Date.now() / 1e3;
      const rows = [];
      let matching = 0;
      for (let i = this.logs.length - 1; i >= 0; i--) {
        const item = this.logs[i];
        if (!this.matches(item.record, now)) continue;
        matching++;
        if (rows.length < SHOWN) rows.push(this.logRow(item));
      }
      clear(this.logList).append(...rows);
      this.logMore.textContent = matching > SHOWN ? `the newest ${SHOWN} of ${matching} shown` : "";
      this.counts.logs.textContent = String(this.logs.length);
    }
    logRow({ record, path }) {
      return el(
        "li",
        { class: `record log level-${String(record.level).toLowerCase()}` },
        el(
          "div",
          { class: "record-head" },
          el("span", { class: "time", text: time(record.time) }),
          el("span", { class: "level", text: record.level }),
          el("button", {
            type: "button",
            class: "link",
            text: record.id,
            title: "only this breakpoint",
            onclick: () => {
              this.filters.breakpoint.value = record.id;
              this.renderLogs();
            }
          }),
          this.sourceLink(path, record.file, record.line)
        ),
        el("div", { class: "message", text: record.message }),
        record.expressionErrors ? el("div", { class: "reason refused", text: `expression errors: ${JSON.stringify(record.expressionErrors)}` }) : null,
        el(
          "div",
          { class: "request dim" },
          el("button", {
            type: "button",
            class: "link",
            text: record.request,
            title: "only this request",
            onclick: () => {
              this.filters.request.value = record.requestId;
              this.renderLogs();
            }
          }),
          ` pid ${record.pid}, request ${record.requestId}`
        )
      );
    }
    sourceLink(path, file, line) {
      if (!path) return el("span", { class: "dim", text: `${file}:${line}` });
      return el("button", {
        type: "button",
        class: "link source-link",
        title: "open the source",
        text: `${path}:${line}`,
        onclick: () => this.openSource(path, line)
      });
    }
    renderSnapshots() {
      clear(this.snapshotList);
      for (const item of [...this.snapshots].reverse()) {
        const { record } = item;
        this.snapshotList.append(el(
          "li",
          { class: item.cursor === this.openCursor ? "record snapshot current" : "record snapshot" },
          el(
            "div",
            { class: "record-head" },
            el("span", { class: "time", text: time(record.time) }),
            el("button", { type: "button", class: "link snapshot-open", text: record.id, onclick: () => this.openSnapshot(item.cursor) }),
            this.sourceLink(item.path, record.file, record.line)
          ),
          el("div", { class: "request dim", text: `${record.request} · ${record.snapshot.frames} frames, ${record.snapshot.expressions} watch` })
        ));
      }
      this.counts.snapshots.textContent = String(this.snapshots.length);
    }
    async openSnapshot(cursor) {
      this.openCursor = cursor;
      this.renderSnapshots();
      clear(this.snapshotView).append(el("p", { class: "dim", text: "loading…" }));
      let data;
      try {
        data = await get("/api/result", { cursor });
      } catch (error) {
        clear(this.snapshotView).append(el("p", { class: "error", text: error.message }));
        return;
      }
      const { record } = data;
      const snapshot = record.snapshot ?? {};
      const tree = el("ul", { class: "tree root" });
      if (snapshot.cut) tree.append(el("li", { class: "value marker", text: snapshot.cut }));
      const expressions = Object.entries(snapshot.expressions ?? {});
      tree.append(section("Watch", `${expressions.length} expressions`, () => expressions.map(([k, v]) => node(k, v, { keyClass: "key expression" })), { open: true }));
      const errors = Object.entries(snapshot.expressionErrors ?? {});
      if (errors.length) {
        tree.append(section("Expression errors", String(errors.length), () => errors.map(([k, v]) => node(k, v, { keyClass: "key expression" })), { open: true }));
      }
      const frames = snapshot.frames ?? [];
      tree.append(section("Frames", `${frames.length}, innermost first`, () => frames.map((frame, i) => {
        const locals = Object.entries(frame.locals ?? {});
        return section(
          `#${i} ${frame.function ?? "{main}"}`,
          `${locals.length} locals`,
          () => locals.map(([k, v]) => node(k === "…" ? k : `$${k}`, v)),
          { open: i === 0, keyClass: "section frame", extra: this.sourceLink(frame.path, frame.file, frame.line) }
        );
      }), { open: true }));
      clear(this.snapshotView).append(
        el(
          "div",
          { class: "snapshot-head" },
          el("strong", { text: `snapshot ${record.id}` }),
          " ",
          el("span", { class: "time", text: time(record.time) }),
          " ",
          this.sourceLink(data.path, record.file, record.line),
          el("div", { class: "request dim", text: `${record.request} · pid ${record.pid}, request ${record.requestId}` })
        ),
        tree
      );
    }
  };

  // web/main.js
  var POLL_MS = 1e3;
  var $ = (id) => document.getElementById(id);
  var state = { settings: null, breakpoints: [], disabled: [], statusText: "", editor: null, editorLine: null };
  var source = new SourceView({
    list: $("file-list"),
    search: $("file-search"),
    count: $("file-count"),
    head: $("source-head"),
    body: $("source-body"),
    onLineClick: (path, line) => openEditor({ path, file: path, line }),
    renderNotes: () => renderNotes()
  });
  var results = new Results({
    openSource: (path, line) => source.open(path, line),
    logList: $("log-list"),
    logMore: $("log-more"),
    snapshotList: $("snapshot-list"),
    snapshotView: $("snapshot-view"),
    filters: { breakpoint: $("filter-breakpoint"), level: $("filter-level"), request: $("filter-request"), time: $("filter-time") },
    counts: { logs: $("log-count"), snapshots: $("snapshot-count") }
  });
  for (const tab of document.querySelectorAll("#tabs button")) {
    tab.addEventListener("click", () => showTab(tab.dataset.tab));
  }
  function showTab(name) {
    for (const tab of document.querySelectorAll("#tabs button")) tab.classList.toggle("active", tab.dataset.tab === name);
    for (const panel of document.querySelectorAll(".tab")) panel.hidden = panel.id !== `tab-${name}`;
  }
  function openEditor(breakpoint) {
    closeEditor();
    state.editor = new Editor(breakpoint, {
      levels: state.settings.levels,
      statementsChecked: state.settings.statementsChecked,
      onSaved: async () => {
        closeEditor();
        await refreshBreakpoints(true);
      },
      onClose: () => closeEditor()
    });
    state.editorLine = breakpoint.line;
    source.after(breakpoint.line, state.editor.node);
    state.editor.node.querySelector("input[name=condition]").focus();
  }
  function closeEditor() {
    state.editor?.node.remove();
    state.editor = null;
  }
  async function change(action, breakpoint) {
    try {
      await post(`/api/breakpoints/${action}`, { type: breakpoint.type, id: breakpoint.id });
    } catch (error) {
      alert(`${action} failed: ${error.message}`);
    }
    await refreshBreakpoints(true);
  }
  function stateClass(status) {
    if (status.state === "disabled") return "disabled";
    if (status.state === "placed") return status.captured ? "captured" : "placed";
    if (status.state === "unreported") return "unreported";
    return "not-placed";
  }
  function actions(b, disabled) {
    return el(
      "span",
      { class: "note-actions" },
      disabled || !b.path ? null : el("button", { type: "button", class: "small", text: "Edit", onclick: () => {
        source.open(b.path, b.line).then(() => openEditor(b));
      } }),
      el("button", { type: "button", class: "small", text: disabled ? "Enable" : "Disable", onclick: () => change(disabled ? "enable" : "disable", b) }),
      el("button", { type: "button", class: "small danger", text: "Remove", onclick: () => {
        if (confirm(`Remove ${b.type} ${b.id}?`)) change("remove", b);
      } })
    );
  }
  function describe2(b) {
    const parts = [];
    if (b.condition) parts.push(`if ${b.condition}`);
    if (b.type === "logpoint") parts.push(`[${b.level}] "${b.format}"`);
    if (b.expressions.length) parts.push(`${b.type === "logpoint" ? "with" : "watch"} ${b.expressions.join(", ")}`);
    return parts.join(" · ");
  }
  function renderNotes() {
    if (!source.path) return;
    const items = [];
    const all = [...state.breakpoints.map((b) => [b, false]), ...state.disabled.map((b) => [b, true])];
    for (const [b, disabled] of all) {
      if (b.path !== source.path || !Number.isInteger(b.line)) continue;
      const kind = stateClass(b.status);
      items.push({
        line: b.line,
        mark: el("span", { class: `mark ${b.type} ${kind}`, title: `${b.type} ${b.id}: ${b.status.text}`, text: b.type === "logpoint" ? "◆" : "●" }),
        note: el(
          "div",
          { class: `note ${kind}`, dataset: { id: b.id, type: b.type } },
          el("span", { class: `mark ${b.type} ${kind}`, text: b.type === "logpoint" ? "◆" : "●" }),
          el("strong", { text: ` ${b.type} ${b.id}` }),
          el("span", { class: "status", text: `: ${b.status.text}` }),
          actions(b, disabled),
          b.status.agentSaid ? el("div", { class: "agent-said refused", text: `the agent said: ${b.status.agentSaid}` }) : null,
          describe2(b) ? el("div", { class: "definition dim", text: describe2(b) }) : null
        )
      });
      const placed = b.status.placedLine;
      if (!disabled && b.status.state === "placed" && Number.isInteger(placed) && placed !== b.line) {
        items.push({ line: placed, mark: el("span", { class: `mark moved ${b.type}`, title: `${b.type} ${b.id} (line ${b.line}) runs before this line`, text: "▸" }) });
      }
    }
    source.setNotes(items);
  }
  function renderBreakpointList(data) {
    const list = clear($("breakpoint-list"));
    const all = [...data.breakpoints.map((b) => [b, false]), ...data.disabled.map((b) => [b, true])];
    for (const [b, disabled] of all) {
      list.append(el(
        "li",
        { class: `record ${stateClass(b.status)}` },
        el(
          "div",
          { class: "record-head" },
          el("span", { class: `mark ${b.type} ${stateClass(b.status)}`, text: b.type === "logpoint" ? "◆" : "●" }),
          el("strong", { text: ` ${b.type} ${b.id} ` }),
          b.path ? el("button", { type: "button", class: "link source-link", text: `${b.path}:${b.line}`, onclick: () => source.open(b.path, b.line) }) : el("span", { class: "dim", text: `${b.file}:${b.line}` }),
          actions(b, disabled)
        ),
        el("div", { class: "status", text: b.status.text }),
        b.status.agentSaid ? el("div", { class: "agent-said refused", text: `the agent said: ${b.status.agentSaid}` }) : null,
        describe2(b) ? el("div", { class: "definition dim", text: describe2(b) }) : null
      ));
    }
    if (!all.length) list.append(el("li", { class: "dim", text: "No breakpoints yet: open a file and click a line number." }));
    $("breakpoint-count").textContent = String(data.breakpoints.length);
  }
  function renderAgent(data) {
    const problems = clear($("agent-problems"));
    const found = [...data.error ? [data.error] : [], ...data.invalid];
    if (found.length) {
      problems.append(el("h3", { text: "Problems of the breakpoints file" }), el("ul", { class: "problems" }, found.map((p) => el("li", { class: "refused", text: p }))));
    }
    const messages = clear($("agent-messages"));
    for (const line of [...data.messages].reverse()) messages.append(el("li", { text: line }));
    if (!data.messages.length) messages.append(el("li", { class: "dim", text: "none" }));
    $("problem-count").textContent = found.length ? String(found.length) : "";
  }
  async function refreshBreakpoints(force = false) {
    const data = await get("/api/breakpoints");
    const text = JSON.stringify([data.breakpoints, data.disabled, data.invalid, data.error, data.messages]);
    if (!force && text === state.statusText) return;
    state.statusText = text;
    state.breakpoints = data.breakpoints;
    state.disabled = data.disabled;
    renderNotes();
    renderBreakpointList(data);
    renderAgent(data);
  }
  function connected(ok, why = "") {
    const node2 = $("connection");
    node2.textContent = ok ? `live · ${time(Date.now() / 1e3).slice(11, 19)}` : `not connected: ${why}`;
    node2.className = ok ? "connection ok" : "connection lost";
  }
  async function poll() {
    try {
      await Promise.all([refreshBreakpoints(), results.poll()]);
      connected(true);
    } catch (error) {
      connected(false, error.message);
    }
    setTimeout(poll, POLL_MS);
  }
  async function start() {
    try {
      state.settings = await session();
    } catch (error) {
      connected(false, error.message);
      if (error.status === 503) setTimeout(start, POLL_MS);
      return;
    }
    $("breakpoints-file").textContent = `${state.settings.breakpointsFile} · source ${state.settings.sourceRoot}`;
    await source.loadFiles();
    const wanted = new URLSearchParams(location.hash.slice(1)).get("file");
    if (wanted) await source.open(wanted);
    await poll();
  }
  start();
})();
/*! Bundled license information:

prismjs/components/prism-core.js:
  (**
   * Prism: Lightweight, robust, elegant syntax highlighting
   *
   * @license MIT <https://opensource.org/licenses/MIT>
   * @author Lea Verou <https://lea.verou.me>
   * @namespace
   * @public
   *)
*/

// Page-side helpers put in front of every `eval_page` body (an async function body run in the real
// window): polling, and real DOM events for React-controlled elements.

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `check` every 100 ms until it gives a truthy value (returned), for at most `seconds`.
const until = async (check, what, seconds = 30) => {
  for (let i = 0; i < seconds * 10; i++) {
    const value = await check();
    if (value) return value;
    await sleep(100);
  }
  const shown = document.body.innerText.replace(/\s+/g, " ").slice(0, 300);
  throw new Error("timed out waiting for " + what + " at " + location.pathname + location.search + "; the page shows: " + shown);
};

// What a call's promise settles with: { resolved: value }, or the error's text.
const settled = (promise) =>
  promise.then((value) => ({ resolved: value }), (e) => (typeof e === "string" ? e : e.message));

// The first element matching `selector` whose text matches `pattern`.
const withText = (selector, pattern) =>
  [...document.querySelectorAll(selector)].find((e) => pattern.test(e.textContent));

// Types into a React-controlled input or textarea: React only sees a value set through the
// prototype's own setter followed by an input event.
const typeInto = (field, text) => {
  const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, "value").set.call(field, text);
  field.dispatchEvent(new Event("input", { bubbles: true }));
};

const pressEnter = (element) =>
  element.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", code: "Enter", keyCode: 13, bubbles: true, cancelable: true }));

// Registers a fresh account with the local API server's account relay, then signs it in through the
// page's own sign-in dialog (password mode), as a user would.
const signInNewAccount = async () => {
  const account = "desktop" + Date.now().toString(36);
  const password = "correct horse 1";
  const register = async () => {
    try {
      const reply = await fetch("http://localhost:2620/tarnwick/auth/register", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ account, password, client_app: "vorendale", client_version: "desktop-test" }),
      });
      return (await reply.json()).code === 0;
    } catch {
      return false;  // the server is still starting
    }
  };
  await until(register, "the account relay to register an account");
  // The dialog settles into its phone-code mode just after it appears: click until the mode changes.
  const accountField = await until(() => {
    withText(".auth-dialog button", /使用账号密码登录/)?.click();
    return document.querySelector('.auth-dialog input[name="account"]');
  }, "the password sign-in form");
  typeInto(accountField, account);
  typeInto(document.querySelector('.auth-dialog input[name="password"]'), password);
  (await until(() => document.querySelector(".auth-dialog button.auth-submit:not(:disabled)"), "the sign-in button")).click();
  await until(() => !document.querySelector(".auth-dialog"), "the sign-in dialog to close");
  return account;
};

// Moves the page to `path` the way its own links do.
const go = (path) => { history.pushState({}, "", path); dispatchEvent(new PopStateEvent("popstate")); };

// Past the environment check (which may take long on a busy machine) and signed in: a new account
// when the window asks for one. A check that failed leaves the setup page in front: it is skipped.
// What the window shows first once past the environment check: the sign-in dialog or the home page.
const dialogOrHome = (seconds = 150) => until(() => {
  withText(".setup-page button", /^Skip/)?.click();
  return document.querySelector(".auth-dialog") || document.querySelector("textarea");
}, "the sign-in dialog or the home page", seconds);

const signedIn = async () => {
  const ready = await dialogOrHome();
  if (ready.matches(".auth-dialog")) await signInNewAccount();
  await until(() => {
    withText(".setup-page button", /^Skip/)?.click();
    return document.querySelector("textarea");
  }, "the home page");
};

// From the home page: asks `prompt`, then starts the plan's execution; gives the task's id.
const startRun = async (prompt) => {
  const box = await until(() => {
    withText(".setup-page button", /^Skip/)?.click();
    return document.querySelector("textarea[placeholder=\"Describe your research task...\"]");
  }, "the home prompt box", 60);
  typeInto(box, prompt);
  pressEnter(box);
  const start = await until(() => withText(".plan-card button", /^Start Execution$/), "the plan card", 60);
  const taskId = new URLSearchParams(location.search).get("taskId");
  start.click();
  return taskId;
};

const stopButton = () => document.querySelector("button[aria-label=\"Stop\"]");
const newConversation = () => document.querySelector("a.nav-entry[aria-label=\"New Conversation\"]").click();

// The stored status of a task, read through the page's own SQL bridge.
let storeForStatus;
const taskStatus = async (taskId) => {
  storeForStatus ??= window.__VORENDALE_IPC__.invoke("sql:load", { db: "sqlite:vorendale.db" });
  const rows = await window.__VORENDALE_IPC__.invoke("sql:select", {
    db: await storeForStatus, query: "SELECT status FROM tasks WHERE id = $1", values: [taskId],
  });
  return rows[0]?.status;
};

// Prepares a HOME: registers and signs in an account through the sign-in dialog, skips the setup page,
// and waits for the home page.
const account = await signInNewAccount();
await until(() => {
  withText(".setup-page button", /^Skip/)?.click();
  return acceptsInput(homePromptBox());
}, "the home prompt box");
await sleep(1000);  // the settings rows of the session are written
return { account };

import { expect, test } from './fixtures';
import { STANDIN_URL, uniqueAccount } from './standin';

test.use({ signedIn: false });

const ONE_PIXEL_PNG = 'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';

test('first start asks for sign-in; register, sign in, reload, account page and sign out', async ({ page }) => {
  await page.goto('/');
  const dialog = page.getByRole('dialog', { name: '欢迎回来' });
  await expect(dialog).toBeVisible();
  await expect(page.getByTestId('account-empty-page')).toBeAttached();
  await expect(page.getByRole('link', { name: 'New Conversation' })).toHaveCount(0);

  const account = uniqueAccount();
  const password = 'pass-word-1';
  await page.getByRole('button', { name: '使用账号密码登录' }).click();
  await page.getByRole('button', { name: '还没有账号？去创建' }).click();
  const register = page.getByRole('dialog', { name: '创建账号' });
  await register.getByLabel('账号', { exact: true }).fill(account);
  await register.getByLabel('密码', { exact: true }).fill(password);
  await register.getByLabel('确认密码', { exact: true }).fill(password);
  await register.getByRole('button', { name: '创建并返回登录' }).click();

  const signIn = page.getByRole('dialog', { name: '账号密码登录' });
  await expect(signIn.getByText('账号已创建，请使用账号密码登录。')).toBeVisible();
  await expect(signIn.getByLabel('账号', { exact: true })).toHaveValue(account);
  await signIn.getByLabel('密码', { exact: true }).fill('wrong-password');
  await signIn.getByRole('button', { name: '登录账号' }).click();
  await expect(signIn.getByRole('alert')).toHaveText('账号或密码错误');
  await signIn.getByLabel('密码', { exact: true }).fill(password);
  await signIn.getByRole('button', { name: '登录账号' }).click();

  await expect(page.getByRole('dialog')).toHaveCount(0);
  await expect(page.getByRole('link', { name: 'New Conversation' })).toBeVisible();
  const stored = await page.evaluate(() => localStorage.getItem('vorendale_tarnwickLoginFormPrefs') ?? '');
  expect(stored).toContain(account);
  expect(stored).not.toContain(password);

  await page.reload();
  await expect(page.getByRole('link', { name: 'New Conversation' })).toBeVisible();
  await expect(page.getByRole('dialog')).toHaveCount(0);

  await page.getByRole('button', { name: 'Settings' }).click();
  const settings = page.getByRole('dialog', { name: 'Settings' });
  await settings.getByRole('button', { name: 'Account' }).click();
  await expect(settings.getByLabel('账号', { exact: true })).toHaveValue(account);
  await settings.getByLabel('昵称').fill('Researcher');
  await settings.getByLabel('更换头像').setInputFiles({ name: 'me.png', mimeType: 'image/png', buffer: Buffer.from(ONE_PIXEL_PNG, 'base64') });
  await settings.getByRole('button', { name: '保存' }).click();
  await expect(settings.getByRole('button', { name: '保存' })).toBeDisabled();
  await expect(page.getByText('Researcher')).toBeVisible();
  await expect(settings.getByRole('img', { name: '更换头像' })).toHaveAttribute('src', /^data:image\/(webp|jpeg)/);
  await settings.getByRole('button', { name: 'Model', exact: true }).click();
  await expect(settings.getByRole('combobox', { name: '默认对话模型' })).toHaveValue('standin-writer');
  await settings.getByRole('button', { name: 'Account', exact: true }).click();
  await settings.getByRole('button', { name: '退出登录' }).click();

  await expect(page.getByRole('dialog', { name: '欢迎回来' })).toBeVisible();
  await page.reload();
  await expect(page.getByRole('dialog', { name: '欢迎回来' })).toBeVisible();
});

test('sign-in by SMS code remembers the mobile number', async ({ page, request }) => {
  const mobile = `139${String(Date.now()).slice(-8)}`;
  await page.goto('/');
  const dialog = page.getByRole('dialog', { name: '欢迎回来' });
  const sendCode = dialog.getByRole('button', { name: '获取验证码' });
  await expect(sendCode).toBeDisabled();
  await dialog.getByLabel('手机号').fill(mobile);
  await sendCode.click();
  await expect(dialog.getByText('验证码已发送，请留意短信。')).toBeVisible();
  await expect(dialog.getByRole('button', { name: /^\d+s$/ })).toBeDisabled();

  const codes = (await (await request.get(`${STANDIN_URL}/__test/sms-codes`)).json()) as { codes: Record<string, string> };
  await dialog.getByLabel('短信验证码').fill(codes.codes[mobile]);
  await dialog.getByRole('button', { name: '验证并登录' }).click();
  await expect(page.getByRole('link', { name: 'New Conversation' })).toBeVisible();
  const prefs = await page.evaluate(() => JSON.parse(localStorage.getItem('vorendale_tarnwickLoginFormPrefs') ?? '{}'));
  expect(prefs).toEqual({ lastMobile: mobile, lastAccount: '' });
});

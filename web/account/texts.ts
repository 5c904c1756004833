// Texts of the sign-in dialog, the account guard and the account page; they stay Chinese in both languages.

export type AuthMode = 'phone' | 'password' | 'register' | 'changePassword';

export const authModeTexts: Record<AuthMode, { title: string; submit: string; description: string }> = {
  phone: { title: '欢迎回来', submit: '验证并登录', description: '使用手机号和短信验证码登录' },
  password: { title: '账号密码登录', submit: '登录账号', description: '使用账号和密码登录' },
  register: { title: '创建账号', submit: '创建并返回登录', description: '创建账号后返回账号密码登录' },
  changePassword: { title: '修改密码', submit: '验证并修改', description: '创建账号后返回账号密码登录' },
};

export const authTexts = {
  mobile: '手机号',
  mobilePlaceholder: '请输入手机号',
  code: '短信验证码',
  codePlaceholder: '输入收到的验证码',
  sendCode: '获取验证码',
  inviteCode: '邀请码',
  invitePlaceholder: '如有邀请码可填写',
  inviteNote: '若账号已绑定邀请码，当前输入会自动忽略。',
  account: '账号',
  accountPlaceholder: '请输入账号',
  password: '密码',
  oldPassword: '原密码',
  passwordPlaceholder: '请输入密码',
  registerPasswordPlaceholder: '请设置密码',
  oldPasswordPlaceholder: '请输入原密码',
  newPassword: '新密码',
  newPasswordPlaceholder: '请输入新密码',
  confirmPassword: '确认密码',
  confirmPlaceholder: '再次输入密码',
  showPassword: '显示密码',
  hidePassword: '隐藏密码',
  showNewPassword: '显示新密码',
  hideNewPassword: '隐藏新密码',
  showConfirm: '显示确认密码',
  hideConfirm: '隐藏确认密码',
  toRegister: '还没有账号？去创建',
  toChangePassword: '修改密码',
  backToPassword: '返回账号密码登录',
  registerNote: '创建后将回到账号密码登录',
  toPhone: '使用手机号验证码登录',
  toPassword: '使用账号密码登录',
  codeSent: '验证码已发送，请留意短信。',
  sendCodeFailed: '发送验证码失败',
  loginFailed: '登录失败',
  passwordsDiffer: '两次输入的密码不一致',
  registered: '账号已创建，请使用账号密码登录。',
  registerFailed: '注册失败',
  samePassword: '新旧密码不能相同',
  passwordChanged: '密码已修改，请使用新密码登录。',
  changeFailed: '修改密码失败',
  restoring: '正在恢复账号会话…',
};

export const accountPageTexts = {
  nickname: '昵称',
  nicknamePlaceholder: '请输入昵称',
  account: '账号',
  mobile: '手机号',
  empty: '--',
  save: '保存',
  status: '账号状态',
  signedOut: '未登录',
  offline: '离线可用',
  stale: '等待更新',
  normal: '状态正常',
  sync: '账号同步',
  syncButton: '更新账号信息',
  security: '安全与同步',
  lastLogin: '最近登录',
  noRecord: '暂无记录',
  actions: '账号操作',
  logout: '退出登录',
  nicknameRequired: '昵称不能为空',
  saveFailed: '保存失败',
  changeAvatar: '更换头像',
};

/** The account service's own address of the send-code operation, recorded in diagnostics only. */
export const SEND_CODE_TARGET_URL = 'https://account.pellucast.com/auth/send-code';

export const modelPageTexts = {
  defaultText: '默认对话模型',
  defaultImage: '默认绘图模型',
  choosePlaceholder: '暂时没有可选模型',
  noneAvailable: '暂无可用模型',
  textModels: '对话模型',
  imageModels: '绘图模型',
  currentDefault: '当前默认',
  available: '可用',
  emptyList: '暂时没有可用模型',
  noModels: '当前账号暂时没有可用模型',
};

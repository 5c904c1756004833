// Texts of the frame that stay Chinese in both languages.
export const inviteTexts = {
  buttonSubtitle: '各得AI算力',
  description: '分享你的邀请码给朋友，每人可得AI算力',
  codeLabel: '我的邀请码',
  noCode: '暂无邀请码',
  copyCode: '复制邀请码',
  codeCopied: '已复制',
  messageStart: '超适合搞学术研究的本地个性化AI智能体来了 ，下载后填写我的邀请码',
  messageMiddle: '，你我都能得算力，快来体验吧：',
};

export const GUEST_NICKNAME = 'Guest User';

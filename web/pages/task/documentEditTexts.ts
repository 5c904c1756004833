// Texts of the document-edit banner; they read the same in both languages.
export const DOCUMENT_EDIT = {
  titlePrefix: '正在修改 ',
  introBefore: '这是一个受控文档修改流程。AI 需要给出一份完整的新版本 ',
  introAfter: '，你确认后，系统会先备份旧版本，再自动写回并立即生效。',
  request: '你的修改要求',
  candidateFound: '已识别到 AI 输出的一份完整候选稿。确认满意后，可直接应用。',
  waiting: '等待 AI 输出完整候选稿。你可以继续在对话中补充修改意见。',
  apply: '确认并应用修改',
  applied: '已应用到设置',
  success: '已完成备份并更新到设置，新的文档内容已经生效。',
  failed: '应用修改失败',
};

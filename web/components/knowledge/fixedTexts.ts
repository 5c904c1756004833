// Labels of the knowledge base that read the same in both interface languages.
export const texts = {
  links: '链接',
  choosePrompt: '选择一个文档查看内容',
  noPreview: '暂无预览内容',
  introduction: '简介',
  openInBrowser: '在浏览器中打开',
} as const;

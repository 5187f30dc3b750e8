// The exam frame's fit at a given window size, measured from the elements' boxes: a function body
// that runs in the page (through Playwright or WebDriver) and returns one line per problem.
//
// Nothing in the header or the navigator may overlap its neighbour, stand outside the window or
// have its text cut off; the navigator's parts may not need a horizontal scroll bar. The save
// state alone may end in an ellipsis, when its tooltip holds the whole text.
export const FRAME_FIT_PROBLEMS = `
  const problems = [];
  const width = document.documentElement.clientWidth;
  const label = (el) =>
    (el.className && typeof el.className === 'string' ? '.' + el.className.split(' ')[0] : el.tagName) +
    ' "' + (el.textContent || el.getAttribute('aria-label') || '').trim().slice(0, 24) + '"';
  const shown = (el) => {
    const b = el.getBoundingClientRect();
    const s = getComputedStyle(el);
    return b.width > 1 && b.height > 1 && s.visibility !== 'hidden' && s.clipPath === 'none';
  };
  const apart = (a, b) =>
    a.right <= b.left + 0.5 || b.right <= a.left + 0.5 || a.bottom <= b.top + 0.5 || b.bottom <= a.top + 0.5;
  const row = (items, where) => {
    const boxes = items.filter(shown).map((el) => [el, el.getBoundingClientRect()]);
    for (const [el, b] of boxes) {
      if (b.left < -0.5 || b.right > width + 0.5) problems.push(where + ': ' + label(el) + ' outside the window');
    }
    for (let i = 0; i < boxes.length; i++) {
      for (let j = i + 1; j < boxes.length; j++) {
        if (!apart(boxes[i][1], boxes[j][1])) {
          problems.push(where + ': ' + label(boxes[i][0]) + ' overlaps ' + label(boxes[j][0]));
        }
      }
    }
  };
  const header = document.querySelector('.exam-header');
  const nav = document.querySelector('.exam-navigator');
  if (!header || !nav) return ['no exam frame'];
  row(
    [
      ...header.querySelectorAll(
        '.exam-head-who > *, .exam-head-centre > *, .exam-head-actions > *, .exam-head-actions .exam-display > button',
      ),
    ].filter((el) => !el.classList.contains('exam-display')),
    'header',
  );
  const save = header.querySelector('.save-indicator');
  if (save) {
    row([...save.children], 'save state');
    const text = save.querySelector('.save-indicator-text');
    if (text && shown(text) && text.scrollWidth > text.clientWidth + 1 && !save.title.startsWith(text.textContent)) {
      problems.push('save state cut off without its whole text in the tooltip');
    }
  }
  row([...nav.children, ...nav.querySelectorAll('.exam-nav-actions > *')].filter(
    (el) => !el.classList.contains('exam-nav-actions')), 'navigator');
  row([...nav.querySelectorAll('.exam-nav-block')], 'navigator parts');
  const blocks = nav.querySelector('.exam-nav-blocks');
  if (blocks && blocks.scrollWidth > blocks.clientWidth + 1) {
    problems.push('navigator parts need a scroll bar: ' + blocks.scrollWidth + ' > ' + blocks.clientWidth);
  }
  const cut = [...header.querySelectorAll('*'), ...nav.querySelectorAll('*')].filter((el) => {
    if (!shown(el) || el.closest('.save-indicator') || el.closest('.exam-display-panel')) return false;
    if (el === blocks) return false;
    return el.scrollWidth > el.clientWidth + 1 && getComputedStyle(el).overflowX !== 'visible';
  });
  for (const el of cut) problems.push('cut off: ' + label(el));
  return problems;
`;

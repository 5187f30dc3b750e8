// Linking words and phrases whose range the coherence estimate counts.
export const LINKERS: readonly string[] = [
  'however', 'moreover', 'furthermore', 'in addition', 'additionally', 'therefore', 'thus', 'consequently',
  'as a result', 'for example', 'for instance', 'such as', 'in contrast', 'on the other hand', 'whereas',
  'although', 'nevertheless', 'nonetheless', 'firstly', 'secondly', 'thirdly', 'finally', 'in conclusion',
  'to conclude', 'to sum up', 'overall', 'similarly', 'likewise', 'meanwhile', 'in particular', 'hence',
  'besides', 'despite', 'in spite of', 'not only', 'on the one hand', 'in summary', 'as a consequence',
  'by contrast', 'while', 'because', 'since', 'otherwise', 'instead', 'in fact', 'indeed',
];

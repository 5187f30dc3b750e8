// The house's layers, lowest first. `domain/` (the test package model, marking and the centre
// protocol) is below everything; the interface's folders stand on it, and a module imports only
// from its own layer or a lower one. The centre's server (`tools/centre/`) stands on `domain/`
// alone: it imports nothing of the interface, and the interface nothing of it. `bench/` and the
// tests outside ui/ sit above every layer. The same holds for an `import()` whose path is built
// (its written start must stay where the module may reach) and for a file named with
// `new URL(path, import.meta.url)`.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const LAYERS = [
  ['state'],
  ['i18n'],
  ['widgets', 'bridge'],
  ['library', 'centre'],
  ['exam'],
  ['practice'],
  ['room'],
  ['results'],
  ['shell', 'screens'],
];

const ui = path.dirname(fileURLToPath(import.meta.url));
const house = path.dirname(ui);

/**
 * Where a file stands: the domain package (layer 0), an interface folder (its layer, from 1), the
 * centre's server, or nothing the rule knows (tests outside ui/, bench/, packages).
 */
function placeOf(file) {
  const [top, second, third] = path.relative(house, file).split(path.sep);
  if (top === 'domain' && second !== undefined)
    return { area: 'domain', folder: 'domain', index: 0 };
  if (top === 'tools' && second === 'centre' && third !== undefined && third !== 'node_modules') {
    return { area: 'centre', folder: 'tools/centre' };
  }
  if (top !== 'ui' || third === undefined) return null;
  const index = LAYERS.findIndex((layer) => layer.includes(second));
  return index < 0 ? null : { area: 'ui', folder: second, index: index + 1 };
}

/**
 * The path a specifier writes, as far as it is written out: a string, a template literal or a `+`
 * chain starting with one. `whole` is false when a computed part follows.
 */
function writtenPath(node) {
  if (node.type === 'Literal') {
    return typeof node.value === 'string' ? { text: node.value, whole: true } : null;
  }
  if (node.type === 'TemplateLiteral') {
    return { text: node.quasis[0].value.cooked ?? '', whole: node.expressions.length === 0 };
  }
  if (node.type === 'BinaryExpression' && node.operator === '+') {
    const left = writtenPath(node.left);
    if (!left || !left.whole) return left;
    const right = writtenPath(node.right);
    return right ? { text: left.text + right.text, whole: right.whole } : { ...left, whole: false };
  }
  return null;
}

/**
 * What a relative path can be known to reach: all of it when whole, else the folder its written
 * start names (`../${name}` may be anything in the folder above). Null for a package name.
 */
function reachedPath(written) {
  if (!written || !written.text.startsWith('.')) return null;
  if (written.whole) return written.text;
  const slash = written.text.lastIndexOf('/');
  if (slash >= 0) return written.text.slice(0, slash + 1);
  return written.text.startsWith('..') ? '..' : '.';
}

/**
 * A URL's path relative to the module: '..' written as `%2e%2e` or with backslashes counts, the
 * query and fragment do not. Null for an absolute address or one with a scheme.
 */
function urlPath(written) {
  if (!written || /^([a-z][a-z0-9+.-]*:|[/\\])/i.test(written.text)) return null;
  let text = written.text.replace(/\\/g, '/').replace(/%2e/gi, '.');
  let whole = written.whole;
  const end = text.search(/[?#]/);
  if (end >= 0) {
    text = text.slice(0, end);
    whole = true;
  }
  return { text: text.startsWith('.') ? text : `./${text}`, whole };
}

const isImportMetaUrl = (node) =>
  node?.type === 'MemberExpression' &&
  node.object.type === 'MetaProperty' &&
  node.object.meta.name === 'import' &&
  node.property.type === 'Identifier' &&
  node.property.name === 'url';

const rule = {
  meta: {
    type: 'problem',
    messages: {
      upward:
        "'{{from}}/' is on layer {{fromLayer}} and may not import from '{{to}}/' on layer {{toLayer}}.",
      outside: "'{{from}}/' may not import from outside its layers ('{{spec}}').",
      centreToUi:
        "The centre's server imports nothing of the interface ('{{spec}}'); shared rules live in domain/.",
      uiToCentre:
        "The interface imports nothing of the centre's server ('{{spec}}'); shared rules live in domain/.",
    },
    schema: [],
  },
  create(context) {
    const file = context.filename;
    const own = placeOf(file);
    if (!own) return {};
    const isTest = /\.test\.tsx?$/.test(file);
    const check = (node, spec, shown = spec, asFile = false) => {
      if (typeof spec !== 'string' || !spec.startsWith('.')) return;
      const target = path.resolve(path.dirname(file), spec);
      const theirs = placeOf(target);
      if (own.area === 'centre') {
        // The centre's server reaches its own files, the domain package and its packages.
        if (theirs?.area === 'domain' || theirs?.area === 'centre') return;
        const relative = path.relative(house, target).split(path.sep);
        if (relative[0] === 'tools' && relative[1] === 'centre') return;
        // The media of the built-in tests, and in a test the harness that runs the centre.
        if (asFile && relative[0] === 'assets') return;
        if (isTest && relative[0] === 'e2e') return;
        const messageId = relative[0] === 'ui' ? 'centreToUi' : 'outside';
        context.report({ node, messageId, data: { from: own.folder, spec: shown } });
        return;
      }
      if (!theirs) {
        // A file named by URL may be a package's (a font) or, in a test, the repository's data.
        const relative = path.relative(ui, target);
        if (asFile && (isTest || relative.split(path.sep)[0] === 'node_modules')) return;
        context.report({ node, messageId: 'outside', data: { from: own.folder, spec: shown } });
      } else if (theirs.area === 'centre') {
        const messageId = own.area === 'ui' ? 'uiToCentre' : 'outside';
        context.report({ node, messageId, data: { from: own.folder, spec: shown } });
      } else if (theirs.index > own.index) {
        context.report({
          node,
          messageId: 'upward',
          data: {
            from: own.folder,
            fromLayer: own.index,
            to: theirs.folder,
            toLayer: theirs.index,
          },
        });
      }
    };
    const source = (node) => context.sourceCode.getText(node);
    return {
      ImportDeclaration: (node) => check(node, node.source.value),
      ExportNamedDeclaration: (node) => node.source && check(node, node.source.value),
      ExportAllDeclaration: (node) => check(node, node.source.value),
      ImportExpression: (node) =>
        check(node, reachedPath(writtenPath(node.source)), source(node.source)),
      NewExpression: (node) => {
        const [where, base] = node.arguments;
        if (node.callee.type !== 'Identifier' || node.callee.name !== 'URL') return;
        if (!where || !isImportMetaUrl(base)) return;
        check(node, reachedPath(urlPath(writtenPath(where))), source(where), true);
      },
    };
  },
};

export default { rules: { 'import-downward': rule } };

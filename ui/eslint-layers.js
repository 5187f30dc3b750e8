// The interface's layers, lowest first. A module imports only from its own layer or a lower one;
// `bench/` and the tests outside ui/ sit above every layer.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const LAYERS = [
  ['state'],
  ['package', 'scoring', 'i18n'],
  ['widgets', 'bridge'],
  ['library', 'centre'],
  ['exam'],
  ['practice'],
  ['room'],
  ['results'],
  ['shell', 'screens'],
];

const root = path.dirname(fileURLToPath(import.meta.url));

function layerOf(file) {
  const relative = path.relative(root, file);
  if (relative.startsWith('..')) return null;
  const folder = relative.split(path.sep)[0];
  const index = LAYERS.findIndex((layer) => layer.includes(folder));
  return index < 0 ? null : { folder, index };
}

const rule = {
  meta: {
    type: 'problem',
    messages: {
      upward:
        "'{{from}}/' is on layer {{fromLayer}} and may not import from '{{to}}/' on layer {{toLayer}}.",
      outside: "'{{from}}/' may not import from outside the interface's layers ('{{spec}}').",
    },
    schema: [],
  },
  create(context) {
    const file = context.filename;
    const own = layerOf(file);
    if (!own) return {};
    const check = (node, spec) => {
      if (typeof spec !== 'string' || !spec.startsWith('.')) return;
      const target = path.resolve(path.dirname(file), spec);
      const theirs = layerOf(target);
      if (!theirs) {
        context.report({ node, messageId: 'outside', data: { from: own.folder, spec } });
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
    return {
      ImportDeclaration: (node) => check(node, node.source.value),
      ExportNamedDeclaration: (node) => node.source && check(node, node.source.value),
      ExportAllDeclaration: (node) => check(node, node.source.value),
      ImportExpression: (node) => node.source.type === 'Literal' && check(node, node.source.value),
    };
  },
};

export default { rules: { 'import-downward': rule } };

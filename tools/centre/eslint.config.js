// The centre's server follows the interface's lint rules; the layer rule keeps it on domain/
// alone.
import config from '../../ui/eslint.config.js';

export default config;

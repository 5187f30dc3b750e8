// The browser and real-window tests follow the interface's lint rules.
import config from '../ui/eslint.config.js';

export default config;

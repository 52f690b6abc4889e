// Noto Sans SC split by character ranges: the fontsource faces, declared as "Noto Sans SC
// Ranges" (vite.config.ts), named after "Noto Sans SC" in every font stack. They hold every
// character the start-up faces lack. Their ~200 declarations (9,000 ranges) make a style
// sheet three times the size of the rest of the page's, which the engine reads before any
// script runs; so they come in a style sheet of their own, loaded with this module the first
// time a document holds such a character (editor/split-faces.ts).
import "@fontsource/noto-sans-sc/400.css";
import "@fontsource/noto-sans-sc/700.css";

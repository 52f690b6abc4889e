// The text faces of the pages and the interface, as static TrueType instances: the engine's
// PDF printer embeds these as real fonts whose text reads back exactly, where a variable
// font or a CFF-based CJK font turns into unnamed Type 3 glyphs. Noto Sans SC is the same
// design as the system's Noto Sans CJK SC, in the two weights that one has.
import "@fontsource/inter/200.css";
import "@fontsource/inter/300.css";
import "@fontsource/inter/400.css";
import "@fontsource/inter/500.css";
import "@fontsource/inter/600.css";
import "@fontsource/inter/700.css";
import "@fontsource/inter/800.css";
import "@fontsource/inter/900.css";
import "@fontsource/jetbrains-mono/400.css";
import "@fontsource/jetbrains-mono/500.css";
import "@fontsource/jetbrains-mono/600.css";
import "@fontsource/jetbrains-mono/700.css";
// The face of the interface's headings (font-heading in styles.css).
import "@fontsource-variable/geist";
// The faces of Noto Sans SC split by character ranges come with their own style sheet, when
// a document first needs them (split-cjk-faces.ts).
// Noto Sans SC for the characters the window shows at start, from the same files in two
// small ones (scripts/generate-start-faces.mjs).
import "./generated/start-faces.css";

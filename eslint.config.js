import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const reactImports = {
  group: ["react", "react-dom", "react-dom/*", "react/*"],
  message: "Pure modules stay free of React.",
};
const componentImports = {
  group: ["**/*.tsx"],
  message: "Pure modules must not import components.",
};

function layerRules(folder, higherLayers) {
  const layerImports = {
    group: higherLayers.flatMap((layer) => [`../${layer}`, `../${layer}/*`, `../../${layer}/*`]),
    message: `${folder} must not import the layers built on it (${higherLayers.join(", ")}).`,
  };
  const restrict = (patterns) => ({ "no-restricted-imports": ["error", { patterns }] });
  return [
    { files: [`${folder}/**/*.{ts,tsx}`], rules: restrict([layerImports]) },
    {
      files: [`${folder}/**/*.ts`],
      rules: restrict([layerImports, reactImports, componentImports]),
    },
  ];
}

export default tseslint.config(
  { ignores: ["build", "node_modules", "web/generated"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_" }],
    },
  },
  // Layers import one way: document (the model) ← host (the bridge) ← render (the pages) ←
  // editor (the shell). Plain .ts modules below the editor also stay free of React so they
  // can be tested and reused on their own.
  ...layerRules("web/document", ["host", "render", "editor"]),
  ...layerRules("web/host", ["render", "editor"]),
  ...layerRules("web/render", ["editor"]),
);

// The document layer's public surface.
export * from "./resume-model";
export * from "./normalize";
export * from "./serialize";
export * from "./file-names";
export * from "./texts";
export * from "./white-space";
export * from "./pdf-details";
export * from "./draft";
export * from "./share-unchanged";

// The platform bridge, as the rest of the web tier imports it.
export * from "./platformBridge";
export { hostConfig } from "./hostConfig";
export type { HostConfig } from "./hostConfig";
export * from "./updater";
export { subscribe } from "./subscribe";

/**
 * Test-only hooks, loaded only when a test drives the application (see isAutomation).
 * They live on `window.__vitaloomTest` and are never part of what a person uses.
 */
export function installAutomationHooks(): void {
  (window as unknown as { __vitaloomTest?: Record<string, unknown> }).__vitaloomTest ??= {};
}

import { requireHost } from "./host-object";

export async function readText(): Promise<string> {
  const text = await requireHost().invoke("clipboard.read_text", {});
  return typeof text === "string" ? text : "";
}

export async function writeText(text: string): Promise<void> {
  await requireHost().invoke("clipboard.write_text", { text });
}

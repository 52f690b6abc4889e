import { describe, expect, it } from "vitest";
import { loadResumeKeepingAvatar, normalizeResume } from "./normalize";
import type { ResumeData } from "./resume-model";
import { serializeResume, serializeResumeForEditor } from "./serialize";

const loaded = normalizeResume({
  name: "张三",
  avatarUrl: "/resume/uifaces-avatar.jpg",
  leftSections: [{ title: "联系", items: [{ text: 'a"b\\c\u2028' }] }],
  mainSections: [{ title: "Summary", entries: [{ description: ["Line é"] }] }, { title: "Empty" }],
});

const loadedText = `{
  "template": "twoColumn",
  "theme": "blue",
  "avatarUrl": "/resume/uifaces-avatar.jpg",
  "name": "张三",
  "gender": "",
  "title": "",
  "leftSections": [
    {
      "title": "联系",
      "items": [
        {
          "label": "",
          "value": "a\\"b\\\\c\u2028",
          "icon": "FaCircle"
        }
      ]
    }
  ],
  "mainSections": [
    {
      "title": "Summary",
      "entries": [
        {
          "title": "",
          "subtitle": "",
          "startDate": "",
          "endDate": "",
          "date": "",
          "description": [
            "Line é"
          ]
        }
      ]
    },
    {
      "title": "Empty",
      "entries": []
    }
  ]
}`;

describe("serializeResume", () => {
  it("writes a freshly loaded document byte for byte", () => {
    expect(serializeResume(loaded)).toBe(loadedText);
  });

  it("round-trips through the normaliser unchanged", () => {
    expect(serializeResume(normalizeResume(JSON.parse(loadedText)))).toBe(loadedText);
  });

  it("puts fields added by the form editor after the existing ones and leaves out missing ones", () => {
    const edited: ResumeData = {
      ...loaded,
      leftSections: [
        { title: "G", items: [{ value: "v", icon: "FaPhone" }] },
        { title: "H", items: [{ value: "w", icon: "FaPhone", label: undefined }] },
      ],
      mainSections: [{ title: "W", entries: [{ title: "T", subtitle: "", description: [] }] }],
    };
    edited.leftSections[0].items[0].label = "Tel";
    edited.mainSections[0].entries[0].date = "2020";
    const text = serializeResume(edited);
    expect(text).toContain(`{
          "value": "v",
          "icon": "FaPhone",
          "label": "Tel"
        }`);
    expect(text).toContain(`{
          "value": "w",
          "icon": "FaPhone"
        }`);
    expect(text).toContain(`"subtitle": "",
          "description": [],
          "date": "2020"
        }`);
  });

  it("writes control characters as JSON escapes and never ends with a line break", () => {
    const text = serializeResume({
      ...loaded,
      name: "a\nb\u0001",
      leftSections: [],
      mainSections: [],
    });
    expect(text).toContain('"name": "a\\nb\\u0001"');
    expect(text).not.toMatch(/[\r\n]$/);
    expect(text).not.toContain("\r");
  });
});

describe("serializeResumeForEditor", () => {
  it("leaves out only avatarUrl and reads back with the live portrait", () => {
    const withDataUrl = { ...loaded, avatarUrl: "data:image/png;base64,AAAA" };
    const text = serializeResumeForEditor(withDataUrl);
    expect(text).toBe(loadedText.replace('  "avatarUrl": "/resume/uifaces-avatar.jpg",\n', ""));
    expect(loadResumeKeepingAvatar(JSON.parse(text), withDataUrl.avatarUrl)).toEqual(withDataUrl);
  });
});

import { ChevronDown, ChevronUp, Plus, Trash2 } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import type { ResumeData } from "../../document/resume-model";
import { formEditorTexts, type FormEditorTexts, type Lang } from "../../document/texts";
import { DescriptionField, IconButton, TextField } from "./fields";
import { HeaderFields } from "./header-fields";
import { IconPicker } from "./icon-picker";
import {
  DragHandle,
  MoveButtons,
  ReorderList,
  type MoveControl,
  type RecordMoves,
} from "./reorder-list";
import * as update from "./updates";

export interface FormEditorProps {
  /** The live document (read-only here). */
  data: ResumeData;
  /** Receives the whole new document on every keystroke, add, move and remove (the shell's editDocument). */
  setData: (next: ResumeData) => void;
  lang: Lang;
}

function Half({
  heading,
  collapsed,
  onToggle,
  addLabel,
  onAdd,
  texts,
  children,
}: {
  heading: string;
  collapsed: boolean;
  onToggle: () => void;
  addLabel: string;
  onAdd: () => void;
  texts: FormEditorTexts;
  children: ReactNode;
}) {
  const toggleLabel = collapsed ? texts.expand : texts.collapse;
  return (
    <section className="mt-6 flex flex-col gap-2">
      <div className="flex items-center justify-between gap-2">
        <h3 className="font-semibold text-slate-700 dark:text-slate-200">{heading}</h3>
        <div className="flex items-center gap-1">
          <IconButton label={toggleLabel} aria-expanded={!collapsed} onClick={onToggle}>
            {collapsed ? <ChevronDown /> : <ChevronUp />}
          </IconButton>
          <IconButton label={addLabel} onClick={onAdd}>
            <Plus />
          </IconButton>
        </div>
      </div>
      {collapsed ? null : children}
    </section>
  );
}

const groupBox =
  "flex flex-col gap-2 rounded-[4px] border border-slate-200 bg-popover p-2 dark:border-slate-600";
const entryBox =
  "flex flex-col gap-2 rounded-[4px] border border-slate-100 bg-popover p-2 dark:border-slate-700";

/** Where the focus goes once the document shows a change: a record and one of its controls. */
interface FocusRequest {
  record: string;
  control: MoveControl | "first-field";
  /** The document the request was made on; it applies once the editor shows a newer one. */
  before: ResumeData;
}

function focusTarget(record: Element, control: FocusRequest["control"]): HTMLElement | null {
  if (control === "first-field") return record.querySelector("input, textarea");
  const wanted = record.querySelector<HTMLButtonElement>(`[data-control="${control}"]`);
  // A move to the end disables the button that made it; the handle keeps the focus there.
  return wanted && !wanted.disabled ? wanted : record.querySelector('[data-control="handle"]');
}

/** A group's handle, title field and buttons. */
function GroupTitleRow({
  texts,
  moves,
  title,
  onTitle,
  onRemove,
}: {
  texts: FormEditorTexts;
  moves: RecordMoves;
  title: string;
  onTitle: (text: string) => void;
  onRemove: () => void;
}) {
  return (
    <div className="flex items-end gap-2">
      <DragHandle moves={moves} texts={texts} />
      <TextField className="flex-1" label={texts.groupTitle} value={title} onText={onTitle} />
      <MoveButtons moves={moves} texts={texts} />
      <IconButton label={texts.remove} onClick={onRemove}>
        <Trash2 />
      </IconButton>
    </div>
  );
}

/** Field-by-field editing of the header, the side groups and the main groups. */
export function FormEditor({ data, setData, lang }: FormEditorProps) {
  const texts = formEditorTexts[lang];
  // Open whenever the editor is created; the dialog creates it afresh on every opening.
  const [sideCollapsed, setSideCollapsed] = useState(false);
  const [mainCollapsed, setMainCollapsed] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const pendingFocus = useRef<FocusRequest | null>(null);

  // After an add or a move, once the new document is on screen: bring the record into view
  // and give the focus to its first field (an add) or back to the control that moved it.
  useEffect(() => {
    const request = pendingFocus.current;
    if (!request || request.before === data) return;
    pendingFocus.current = null;
    const record = root.current?.querySelector(`[data-record="${request.record}"]`);
    if (!record) return;
    focusTarget(record, request.control)?.focus({ preventScroll: true });
    record.scrollIntoView({ block: "nearest" });
  }, [data]);

  const change = (next: ResumeData, record?: string, control?: FocusRequest["control"]) => {
    if (record && control) pendingFocus.current = { record, control, before: data };
    setData(next);
  };
  const added = (next: ResumeData, record: string) => change(next, record, "first-field");

  return (
    <div ref={root} className="flex flex-col gap-4 text-xs">
      <HeaderFields data={data} setData={setData} texts={texts} />
      <Half
        heading={texts.leftSections}
        collapsed={sideCollapsed}
        onToggle={() => setSideCollapsed((value) => !value)}
        addLabel={texts.addLeftSection}
        onAdd={() => {
          setSideCollapsed(false);
          added(update.addLeftSection(data), `side-group:${data.leftSections.length}`);
        }}
        texts={texts}
      >
        <ReorderList
          count={data.leftSections.length}
          onMove={(from, to, control) =>
            change(update.moveLeftSection(data, from, to), `side-group:${to}`, control)
          }
        >
          {(moves) => {
            const s = moves.index;
            const group = data.leftSections[s];
            return (
              <div className={groupBox} data-testid="side-group" data-record={`side-group:${s}`}>
                <GroupTitleRow
                  texts={texts}
                  moves={moves}
                  title={group.title}
                  onTitle={(text) => setData(update.setLeftSectionTitle(data, s, text))}
                  onRemove={() => setData(update.removeLeftSection(data, s))}
                />
                <ReorderList
                  count={group.items.length}
                  onMove={(from, to, control) =>
                    change(update.moveSideItem(data, s, from, to), `side-item:${s}:${to}`, control)
                  }
                >
                  {(itemMoves) => {
                    const i = itemMoves.index;
                    const item = group.items[i];
                    const setField = (field: update.ItemField, text: string) =>
                      setData(update.setSideItemField(data, s, i, field, text));
                    return (
                      <div
                        className="flex items-end gap-2"
                        data-testid="side-item"
                        data-record={`side-item:${s}:${i}`}
                      >
                        <DragHandle moves={itemMoves} texts={texts} />
                        <div className="grid flex-1 grid-cols-[0.75fr_1fr_1.15fr] gap-2">
                          <TextField
                            label={texts.label}
                            value={item.label}
                            onText={(text) => setField("label", text)}
                          />
                          <TextField
                            label={texts.value}
                            value={item.value}
                            onText={(text) => setField("value", text)}
                          />
                          <div className="flex min-w-0 items-end gap-2">
                            <TextField
                              className="flex-1"
                              label={texts.icon}
                              value={item.icon}
                              onText={(text) => setField("icon", text)}
                            />
                            <IconPicker
                              value={item.icon}
                              texts={texts}
                              onPick={(name) => setField("icon", name)}
                            />
                          </div>
                        </div>
                        <MoveButtons moves={itemMoves} texts={texts} />
                        <IconButton
                          label={texts.remove}
                          onClick={() => setData(update.removeSideItem(data, s, i))}
                        >
                          <Trash2 />
                        </IconButton>
                      </div>
                    );
                  }}
                </ReorderList>
                <div>
                  <IconButton
                    label={texts.addItem}
                    onClick={() =>
                      added(update.addSideItem(data, s), `side-item:${s}:${group.items.length}`)
                    }
                  >
                    <Plus />
                  </IconButton>
                </div>
              </div>
            );
          }}
        </ReorderList>
      </Half>
      <Half
        heading={texts.mainSections}
        collapsed={mainCollapsed}
        onToggle={() => setMainCollapsed((value) => !value)}
        addLabel={texts.addMainSection}
        onAdd={() => {
          setMainCollapsed(false);
          added(update.addMainSection(data), `main-group:${data.mainSections.length}`);
        }}
        texts={texts}
      >
        <ReorderList
          count={data.mainSections.length}
          onMove={(from, to, control) =>
            change(update.moveMainSection(data, from, to), `main-group:${to}`, control)
          }
        >
          {(moves) => {
            const s = moves.index;
            const group = data.mainSections[s];
            return (
              <div className={groupBox} data-testid="main-group" data-record={`main-group:${s}`}>
                <GroupTitleRow
                  texts={texts}
                  moves={moves}
                  title={group.title}
                  onTitle={(text) => setData(update.setMainSectionTitle(data, s, text))}
                  onRemove={() => setData(update.removeMainSection(data, s))}
                />
                <ReorderList
                  count={group.entries.length}
                  onMove={(from, to, control) =>
                    change(
                      update.moveMainEntry(data, s, from, to),
                      `main-entry:${s}:${to}`,
                      control,
                    )
                  }
                >
                  {(entryMoves) => {
                    const e = entryMoves.index;
                    const entry = group.entries[e];
                    const textField = (field: update.EntryTextField) => (
                      <TextField
                        label={texts[field]}
                        value={entry[field]}
                        onText={(text) =>
                          setData(update.setMainEntryField(data, s, e, field, text))
                        }
                      />
                    );
                    return (
                      <div
                        className={entryBox}
                        data-testid="main-entry"
                        data-record={`main-entry:${s}:${e}`}
                      >
                        <div className="grid grid-cols-2 gap-2">
                          {textField("title")}
                          {textField("subtitle")}
                          {textField("startDate")}
                          {textField("endDate")}
                        </div>
                        {textField("date")}
                        <DescriptionField
                          label={texts.description}
                          lines={entry.description}
                          onText={(text) =>
                            setData(update.setMainEntryDescription(data, s, e, text))
                          }
                        />
                        <div className="flex items-center gap-2">
                          <DragHandle moves={entryMoves} texts={texts} />
                          <div className="flex-1" />
                          <MoveButtons moves={entryMoves} texts={texts} />
                          <IconButton
                            label={texts.remove}
                            onClick={() => setData(update.removeMainEntry(data, s, e))}
                          >
                            <Trash2 />
                          </IconButton>
                        </div>
                      </div>
                    );
                  }}
                </ReorderList>
                <div>
                  <IconButton
                    label={texts.addEntry}
                    onClick={() =>
                      added(update.addMainEntry(data, s), `main-entry:${s}:${group.entries.length}`)
                    }
                  >
                    <Plus />
                  </IconButton>
                </div>
              </div>
            );
          }}
        </ReorderList>
      </Half>
    </div>
  );
}

import { ChevronDown, ChevronUp, Plus, Trash2 } from "lucide-react";
import {
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type ChangeEvent,
  type ComponentProps,
  type ReactNode,
} from "react";
import type { ResumeData } from "../../document/resume-model";
import { formEditorTexts, type FormEditorTexts, type Lang } from "../../document/texts";
import { Button } from "../ui/button";
import { cn } from "../ui/cn";
import { Input } from "../ui/input";
import { Label } from "../ui/label";
import { Textarea } from "../ui/textarea";
import * as update from "./updates";

export interface FormEditorProps {
  /** The live document (read-only here). */
  data: ResumeData;
  /** Receives the whole new document on every keystroke, add and remove (the shell's editDocument). */
  setData: (next: ResumeData) => void;
  lang: Lang;
}

const control =
  "h-7 w-full rounded-[8px] border border-input bg-input/20 px-2 py-0.5 text-sm shadow-none placeholder:text-muted-foreground focus-visible:ring-2 focus-visible:ring-ring/30 md:text-xs dark:bg-input/20";

function Field({
  label,
  className,
  children,
}: {
  label: string;
  className?: string;
  children: (id: string) => ReactNode;
}) {
  const id = useId();
  return (
    <div className={cn("flex min-w-0 flex-col gap-0.5", className)}>
      <Label htmlFor={id} className="text-xs font-medium">
        {label}
      </Label>
      {children(id)}
    </div>
  );
}

function TextField({
  label,
  value,
  onText,
  className,
}: {
  label: string;
  value: string | undefined;
  onText: (text: string) => void;
  className?: string;
}) {
  return (
    <Field label={label} className={className}>
      {(id) => (
        <Input
          id={id}
          className={control}
          placeholder={label}
          value={value ?? ""}
          onChange={(event: ChangeEvent<HTMLInputElement>) => onText(event.target.value)}
        />
      )}
    </Field>
  );
}

function IconButton({
  label,
  children,
  ...props
}: ComponentProps<typeof Button> & { label: string }) {
  return (
    <Button
      type="button"
      variant="outline"
      size="icon"
      className="size-7 [&_svg:not([class*='size-'])]:size-3.5"
      title={label}
      aria-label={label}
      {...props}
    >
      {children}
    </Button>
  );
}

const growsWithContent =
  typeof CSS !== "undefined" && typeof CSS.supports === "function"
    ? CSS.supports("field-sizing", "content")
    : false;

/**
 * The description box. The document always receives the trimmed, non-empty lines, but the
 * box keeps the person's own text while they type, so a space between words or a new line
 * does not vanish before the next character arrives.
 */
function DescriptionField({
  label,
  lines,
  onText,
}: {
  label: string;
  lines: readonly string[];
  onText: (text: string) => void;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  const ref = useRef<HTMLTextAreaElement>(null);
  const text = update.descriptionText(lines, draft);

  useLayoutEffect(() => {
    const box = ref.current;
    if (growsWithContent || !box) return;
    box.style.height = "auto";
    box.style.height = `${box.scrollHeight + box.offsetHeight - box.clientHeight}px`;
  }, [text]);

  return (
    <Field label={label}>
      {(id) => (
        <Textarea
          ref={ref}
          id={id}
          placeholder={label}
          className={cn(
            control,
            "field-sizing-content h-auto min-h-16 resize-none p-2 text-xs md:text-xs",
          )}
          value={text}
          onChange={(event) => {
            setDraft(event.target.value);
            onText(event.target.value);
          }}
          onBlur={() => setDraft(null)}
        />
      )}
    </Field>
  );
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
        <h3 className="font-semibold text-slate-700">{heading}</h3>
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

const groupBox = "flex flex-col gap-2 rounded-[4px] border border-slate-200 p-2";
const entryBox = "flex flex-col gap-2 rounded-[4px] border border-slate-100 p-2";

/** A group's title field with the button that removes the group. */
function GroupTitleRow({
  texts,
  title,
  onTitle,
  onRemove,
}: {
  texts: FormEditorTexts;
  title: string;
  onTitle: (text: string) => void;
  onRemove: () => void;
}) {
  return (
    <div className="flex items-end gap-2">
      <TextField className="flex-1" label={texts.groupTitle} value={title} onText={onTitle} />
      <IconButton label={texts.remove} onClick={onRemove}>
        <Trash2 />
      </IconButton>
    </div>
  );
}

/** Field-by-field editing of the side groups and main groups of the live document. */
export function FormEditor({ data, setData, lang }: FormEditorProps) {
  const texts = formEditorTexts[lang];
  // Open whenever the editor is created; the dialog creates it afresh on every opening.
  const [sideCollapsed, setSideCollapsed] = useState(false);
  const [mainCollapsed, setMainCollapsed] = useState(false);

  return (
    <div className="flex flex-col gap-4 text-xs">
      <Half
        heading={texts.leftSections}
        collapsed={sideCollapsed}
        onToggle={() => setSideCollapsed((value) => !value)}
        addLabel={texts.addLeftSection}
        onAdd={() => setData(update.addLeftSection(data))}
        texts={texts}
      >
        {data.leftSections.map((group, s) => (
          <div key={s} className={groupBox} data-testid="side-group">
            <GroupTitleRow
              texts={texts}
              title={group.title}
              onTitle={(text) => setData(update.setLeftSectionTitle(data, s, text))}
              onRemove={() => setData(update.removeLeftSection(data, s))}
            />
            {group.items.map((item, i) => (
              <div
                key={i}
                className="grid grid-cols-[0.75fr_1fr_1.15fr] gap-2"
                data-testid="side-item"
              >
                <TextField
                  label={texts.label}
                  value={item.label}
                  onText={(text) => setData(update.setSideItemField(data, s, i, "label", text))}
                />
                <TextField
                  label={texts.value}
                  value={item.value}
                  onText={(text) => setData(update.setSideItemField(data, s, i, "value", text))}
                />
                <div className="flex min-w-0 items-end gap-2">
                  <TextField
                    className="flex-1"
                    label={texts.icon}
                    value={item.icon}
                    onText={(text) => setData(update.setSideItemField(data, s, i, "icon", text))}
                  />
                  <IconButton
                    label={texts.remove}
                    onClick={() => setData(update.removeSideItem(data, s, i))}
                  >
                    <Trash2 />
                  </IconButton>
                </div>
              </div>
            ))}
            <div>
              <IconButton
                label={texts.addItem}
                onClick={() => setData(update.addSideItem(data, s))}
              >
                <Plus />
              </IconButton>
            </div>
          </div>
        ))}
      </Half>
      <Half
        heading={texts.mainSections}
        collapsed={mainCollapsed}
        onToggle={() => setMainCollapsed((value) => !value)}
        addLabel={texts.addMainSection}
        onAdd={() => setData(update.addMainSection(data))}
        texts={texts}
      >
        {data.mainSections.map((group, s) => (
          <div key={s} className={groupBox} data-testid="main-group">
            <GroupTitleRow
              texts={texts}
              title={group.title}
              onTitle={(text) => setData(update.setMainSectionTitle(data, s, text))}
              onRemove={() => setData(update.removeMainSection(data, s))}
            />
            {group.entries.map((entry, e) => {
              const textField = (field: update.EntryTextField, className?: string) => (
                <TextField
                  className={className}
                  label={texts[field]}
                  value={entry[field]}
                  onText={(text) => setData(update.setMainEntryField(data, s, e, field, text))}
                />
              );
              return (
                <div key={e} className={entryBox} data-testid="main-entry">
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
                    onText={(text) => setData(update.setMainEntryDescription(data, s, e, text))}
                  />
                  <div>
                    <IconButton
                      label={texts.remove}
                      onClick={() => setData(update.removeMainEntry(data, s, e))}
                    >
                      <Trash2 />
                    </IconButton>
                  </div>
                </div>
              );
            })}
            <div>
              <IconButton
                label={texts.addEntry}
                onClick={() => setData(update.addMainEntry(data, s))}
              >
                <Plus />
              </IconButton>
            </div>
          </div>
        ))}
      </Half>
    </div>
  );
}

import { ImageOff } from "lucide-react";
import type { ResumeData } from "../../document/resume-model";
import type { FormEditorTexts } from "../../document/texts";
import { Button } from "../ui/button";
import { TextField } from "./fields";
import * as update from "./updates";

/** The person's name, headline and gender, and the way to take the portrait off the pages. */
export function HeaderFields({
  data,
  setData,
  texts,
}: {
  data: ResumeData;
  setData: (next: ResumeData) => void;
  texts: FormEditorTexts;
}) {
  const hasPhoto = data.avatarUrl !== "";
  return (
    <section className="mt-6 flex flex-col gap-2" data-testid="header-fields">
      <h3 className="font-semibold text-slate-700 dark:text-slate-200">{texts.personalDetails}</h3>
      <div className="grid grid-cols-[1fr_1.25fr_0.6fr] gap-2">
        <TextField
          label={texts.name}
          value={data.name}
          onText={(text) => setData(update.setHeaderField(data, "name", text))}
        />
        <TextField
          label={texts.headline}
          value={data.title}
          onText={(text) => setData(update.setHeaderField(data, "title", text))}
        />
        <TextField
          label={texts.gender}
          value={data.gender}
          onText={(text) => setData(update.setHeaderField(data, "gender", text))}
        />
      </div>
      <div className="flex items-center justify-between gap-2">
        <p className="text-xs text-muted-foreground">
          <span className="font-medium text-foreground">{texts.photo}</span>
          {" · "}
          <span data-testid="photo-state">{hasPhoto ? texts.photoSet : texts.noPhoto}</span>
        </p>
        <Button
          type="button"
          variant="outline"
          size="sm"
          className="h-7 text-xs [&_svg:not([class*='size-'])]:size-3.5"
          disabled={!hasPhoto}
          onClick={() => setData(update.removePhoto(data))}
        >
          <ImageOff />
          {texts.removePhoto}
        </Button>
      </div>
    </section>
  );
}

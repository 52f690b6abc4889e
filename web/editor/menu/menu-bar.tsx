import { memo } from "react";
import {
  FileJson,
  FilePlusCorner,
  FolderOpen,
  Info,
  LayoutTemplate,
  LogOut,
  Printer,
  Redo2,
  RefreshCw,
  Save,
  SaveAll,
  SquarePen,
  Undo2,
} from "lucide-react";
import type { EditingTexts } from "../../document/texts";
import { productName } from "../app-info";
import { Logo } from "../logo";
import {
  Menubar,
  MenubarContent,
  MenubarItem,
  MenubarMenu,
  MenubarSeparator,
  MenubarShortcut,
  MenubarTrigger,
} from "../ui/menubar";
import { shortcutLabels } from "../shortcuts";
import { WindowControls } from "./window-controls";

export interface MenuBarProps {
  onNewResume: () => void;
  onOpenResume: () => void;
  onSaveResume: () => void;
  onSaveResumeAs: () => void;
  onExportPdf: () => void;
  onSaveJsonResume: () => void;
  onExitApp: () => void;
  onUndo: () => void;
  onRedo: () => void;
  canUndo: boolean;
  canRedo: boolean;
  /** The Edit menu, Save As and Export PDF read in the interface language. */
  texts: Pick<EditingTexts, "editMenu" | "undo" | "redo" | "saveAs"> & { exportPdf: string };
  onShowEditor: () => void;
  onShowTemplates: () => void;
  onShowAbout: () => void;
  onCheckUpdates: () => void;
}

// The host's injected script moves the window on presses that land on these elements
// themselves (not their children) and toggles maximised on a double click.
const dragRegion = { "data-vitaloom-drag-region": "true" } as const;

/**
 * The title strip standing in for the native title bar. The original captions are Chinese in
 * both languages; the Edit menu, Save As and Export PDF follow the interface language.
 * Memoised: the shell renders on every change of the document; these props keep their
 * identity across those renders.
 */
export const MenuBar = memo(function MenuBar(props: MenuBarProps) {
  return (
    <header className="resume-menu-bar flex h-8 shrink-0 items-center border-b bg-background pl-2 select-none">
      <div {...dragRegion} className="flex h-full min-w-0 shrink items-center gap-2">
        <Logo size={20} />
        <span className="truncate font-heading text-sm font-semibold">{productName}</span>
      </div>
      <Menubar aria-label="应用菜单" className="ml-3 shrink-0">
        <MenubarMenu>
          <MenubarTrigger>文件</MenubarTrigger>
          <MenubarContent>
            <MenubarItem onSelect={props.onNewResume}>
              <FilePlusCorner />
              新建
              <MenubarShortcut>{shortcutLabels.new}</MenubarShortcut>
            </MenubarItem>
            <MenubarItem onSelect={props.onOpenResume}>
              <FolderOpen />
              打开
              <MenubarShortcut>{shortcutLabels.open}</MenubarShortcut>
            </MenubarItem>
            <MenubarItem onSelect={props.onSaveResume}>
              <Save />
              保存
              <MenubarShortcut>{shortcutLabels.save}</MenubarShortcut>
            </MenubarItem>
            <MenubarItem onSelect={props.onSaveResumeAs}>
              <SaveAll />
              {props.texts.saveAs}
              <MenubarShortcut>{shortcutLabels.saveAs}</MenubarShortcut>
            </MenubarItem>
            <MenubarItem onSelect={props.onExportPdf}>
              <Printer />
              {props.texts.exportPdf}
              <MenubarShortcut>{shortcutLabels.exportPdf}</MenubarShortcut>
            </MenubarItem>
            <MenubarItem onSelect={props.onSaveJsonResume}>
              <FileJson />
              Save as JSON Resume…
            </MenubarItem>
            <MenubarSeparator />
            <MenubarItem onSelect={props.onExitApp}>
              <LogOut />
              退出
              <MenubarShortcut>{shortcutLabels.exit}</MenubarShortcut>
            </MenubarItem>
          </MenubarContent>
        </MenubarMenu>
        <MenubarMenu>
          <MenubarTrigger>{props.texts.editMenu}</MenubarTrigger>
          <MenubarContent>
            <MenubarItem onSelect={props.onUndo} disabled={!props.canUndo}>
              <Undo2 />
              {props.texts.undo}
              <MenubarShortcut>{shortcutLabels.undo}</MenubarShortcut>
            </MenubarItem>
            <MenubarItem onSelect={props.onRedo} disabled={!props.canRedo}>
              <Redo2 />
              {props.texts.redo}
              <MenubarShortcut>{shortcutLabels.redo}</MenubarShortcut>
            </MenubarItem>
          </MenubarContent>
        </MenubarMenu>
        <MenubarMenu>
          <MenubarTrigger>视图</MenubarTrigger>
          <MenubarContent>
            <MenubarItem onSelect={props.onShowEditor}>
              <SquarePen />
              编辑简历
            </MenubarItem>
            <MenubarItem onSelect={props.onShowTemplates}>
              <LayoutTemplate />
              模板
            </MenubarItem>
          </MenubarContent>
        </MenubarMenu>
        <MenubarMenu>
          <MenubarTrigger>帮助</MenubarTrigger>
          <MenubarContent>
            <MenubarItem onSelect={props.onShowAbout}>
              <Info />
              关于
            </MenubarItem>
            <MenubarItem onSelect={props.onCheckUpdates}>
              <RefreshCw />
              检查更新
            </MenubarItem>
          </MenubarContent>
        </MenubarMenu>
      </Menubar>
      <div {...dragRegion} className="h-full min-w-0 flex-1" />
      <WindowControls onClose={props.onExitApp} />
    </header>
  );
});

// The update flow, as the panel, the settings view and the popup's panel side use it.
export { checkForUpdate, handleUpdateChoice, installUpdate, offerUpdate, setUpdaterState, startUpdater } from "./updater";
export { openUpdateDialog, registerUpdateDialog, sendUpdateProgress } from "./updateDialog";
export type { UpdateDialogInfo, UpdateDialogOpener } from "./updateDialog";
export { useUpdater } from "../store/updaterStore";
export type { UpdaterPhase, UpdaterState } from "../store/updaterStore";

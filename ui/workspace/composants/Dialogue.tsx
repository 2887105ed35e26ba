// The workspace's dialogs were first built here; the one dialog now lives with the shared widgets.
export { Dialogue, type ProprietesDialogue } from '../../widgets/Dialogue';

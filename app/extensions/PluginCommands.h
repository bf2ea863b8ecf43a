// The window's commands that edit the plug-in list and the tool list.
#pragma once

class TChildForm;

// The plug-in list dialog (index: the plug-in selected first). On OK the list takes the new order,
// the window's bars close, its plug-ins get HE_CLOSEFRAME and, with their new command ids,
// HE_CREATEFRAME; every window's plug-in actions and bar follow, and the settings keep the order.
bool CustomizePlugins(TChildForm& window, int index);
// The tool list dialog on the program's tools; on OK every window's tool actions and bar follow and
// the settings keep the tools.
bool CustomizeTools(TChildForm& window, int index);

// The actions an editor window holds besides its built-in ones: one per highlighting mode, macro,
// plug-in and external tool, and while needed one per spelling dictionary and suggestion. Each is
// named by its item's ID string and carries its command identifier (base + index) as help context.
#pragma once

#include "app/window/ViewRules.h"
#include "framework/ActnList.h"

class TModeItem;

class TDynamicAction : public TAction {
public:
    TDynamicAction(TComponent* owner, TDynamicKind kind) : TAction(owner), FKind(kind) {}
    TDynamicKind Kind() const noexcept { return FKind; }
    // The item's position in its program-wide list.
    int Index = -1;
    // What the ID string is made of: a mode's caption, a macro's relative path, a plug-in's file
    // name, a tool's caption, a dictionary's name or a suggested word.
    String ItemName;

private:
    TDynamicKind FKind;
};

class TModeAction : public TDynamicAction {
public:
    explicit TModeAction(TComponent* owner) : TDynamicAction(owner, TDynamicKind::Modes) {}
    TModeItem* Mode = nullptr; // not owned: an item of the program-wide mode list
};

class TMacroAction : public TDynamicAction {
public:
    explicit TMacroAction(TComponent* owner) : TDynamicAction(owner, TDynamicKind::Macros) {}
    String FileName; // full path of the macro file
    int BeginGroup = -1; // the macro's separator: 1 menu and bar, 2 menu only, 3 bar only
};

class TPluginAction : public TDynamicAction {
public:
    explicit TPluginAction(TComponent* owner) : TDynamicAction(owner, TDynamicKind::Plugins) {}
    String FileName; // the plug-in's DLL
};

class TToolAction : public TDynamicAction {
public:
    explicit TToolAction(TComponent* owner) : TDynamicAction(owner, TDynamicKind::Tools) {}
};

class TDictAction : public TDynamicAction {
public:
    explicit TDictAction(TComponent* owner) : TDynamicAction(owner, TDynamicKind::Dicts) {}
};

class TSuggestAction : public TDynamicAction {
public:
    explicit TSuggestAction(TComponent* owner) : TDynamicAction(owner, TDynamicKind::Suggests) {}
};

// One item of a list as the synchronisation sees it: the name its ID string is made of and the
// caption and hint its action shows.
struct TDynamicItem {
    String Name;
    String Caption;
    String Hint;
    int ImageIndex = -1;
    const void* Item = nullptr; // the list's own item (a TModeItem for modes), not owned
};

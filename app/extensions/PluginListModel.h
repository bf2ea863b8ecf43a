// The plug-in list dialog without its form: the working order of the plug-ins, the selection, the
// moves and what the buttons and the label show. OK hands the order back; the program's list is not
// touched before.
#pragma once

#include "base/String.h"

#include <functional>
#include <vector>

class TPluginListModel {
public:
    // The plug-ins (their DLL paths) in the program's order, and the row to select first (the first
    // row when out of range).
    TPluginListModel(std::vector<String> fileNames, int selectIndex);

    const std::vector<String>& Order() const noexcept { return FOrder; }
    int Count() const noexcept { return static_cast<int>(FOrder.size()); }
    const std::vector<int>& Selection() const noexcept { return FSelection; }
    int Current() const noexcept { return FCurrent; }
    void Select(std::vector<int> rows);

    void MoveUp(bool toTop);
    void MoveDown(bool toBottom);
    // A row dragged from one place to another.
    void DragMove(int from, int to);

    bool MoveUpEnabled() const noexcept { return FCurrent > 0; }
    bool MoveDownEnabled() const noexcept;
    // hasProperties(path): the plug-in answers that it has properties.
    bool PropertiesEnabled(const std::function<bool(const String&)>& hasProperties) const;
    // "name version" of the one selected plug-in with every "&" doubled; empty otherwise.
    String CaptionText(const std::function<String(const String&)>& nameAndVersion) const;

private:
    bool OneValidSelected() const noexcept;
    std::vector<String> FOrder;
    std::vector<int> FSelection;
    int FCurrent = -1;
};

// The display name of a plug-in: its DLL's file name without folder and extension.
String PluginDisplayName(const String& fileName);

// What the settings file keeps of the macro, plug-in and tool collections, and the interfaces through
// which the settings reader and writer reach those collections (their owners implement them).
#pragma once

#include "base/String.h"
#include "base/StringList.h"

#include <cstdint>

// One macro entry: the file (full path), the name as the settings file holds it, and its switches.
struct TMacroEntry {
    String FileName;
    String RelativePath;
    bool Visible = true;
    int32_t Events = 0; // event mask
};

class IMacroList {
public:
    virtual ~IMacroList() = default;
    virtual int Count() const = 0;
    virtual TMacroEntry Item(int index) const = 0;
    // A macro of that file, compared without case.
    virtual bool Contains(const String& fileName) const = 0;
    virtual void Clear() = 0;
    // Adds a macro for entry.FileName (reading its header lines) with the entry's other fields.
    virtual void Add(const TMacroEntry& entry) = 0;
};

class IPluginList {
public:
    virtual ~IPluginList() = default;
    virtual int Count() const = 0;
    virtual String FileName(int index) const = 0;
    // A plug-in of that path, compared without case.
    virtual bool Contains(const String& fileName) const = 0;
    virtual void Clear() = 0;
    // Adds an item and loads the DLL; raises when it cannot be loaded (the item may stay).
    virtual void Add(const String& fileName) = 0;
    virtual void Delete(int index) = 0;
};

// One external tool, with the defaults of a new tool.
struct TToolEntry {
    TToolEntry();
    String Caption;
    String FileName;
    String Parameters;
    String WorkingDir;
    String IconPath;
    int32_t IconIndex = -1;
    bool SaveFile = false;
    bool UseDos = false;
    bool DosClose = false;
    uint8_t DosIn = 0; // diNone
    TStringList DosStr; // split at commas only, double quotes honoured
    bool DosEof = false;
    uint8_t DosOut = 0;       // doDiscard
    uint8_t DosEncoding = 21; // feShiftJIS
    bool Visible = true;
};

class IToolList {
public:
    virtual ~IToolList() = default;
    virtual int Count() const = 0;
    virtual TToolEntry Item(int index) const = 0;
    // A tool of exactly that caption (case counts).
    virtual bool Contains(const String& caption) const = 0;
    virtual void Clear() = 0;
    virtual void Add(const TToolEntry& entry) = 0;
    // The tool's picture in the shared tool-bar image lists; -1 while its icon is not loaded.
    virtual int32_t ImageIndex(int index) const
    {
        (void)index;
        return -1;
    }
};

// TStatusBar: the common controls' status bar: panels of fixed widths with their texts (drawn by the
// bar or by OnDrawPanel), or one simple text across the bar; a changed text shows at once.
#pragma once

#include "StdControl.h"

#include <memory>
#include <vector>

class TCanvas;
class TStatusBar;

enum class TStatusPanelStyle : uint8_t { psText, psOwnerDraw };
enum class TStatusPanelBevel : uint8_t { pbNone, pbLowered, pbRaised };

class TStatusPanel {
public:
    explicit TStatusPanel(TStatusBar& bar) : FBar(bar) {}
    TStatusPanel(const TStatusPanel&) = delete;
    TStatusPanel& operator=(const TStatusPanel&) = delete;

    int Index() const;
    const String& Text() const noexcept { return FText; }
    void SetText(const String& text);
    int Width() const noexcept { return FWidth; }
    void SetWidth(int width);
    TAlignment Alignment() const noexcept { return FAlignment; }
    void SetAlignment(TAlignment value);
    TStatusPanelStyle Style() const noexcept { return FStyle; }
    void SetStyle(TStatusPanelStyle value);
    TStatusPanelBevel Bevel() const noexcept { return FBevel; }
    void SetBevel(TStatusPanelBevel value);

private:
    friend class TStatusBar;
    TStatusBar& FBar;
    String FText;
    int FWidth = 50;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TStatusPanelStyle FStyle = TStatusPanelStyle::psText;
    TStatusPanelBevel FBevel = TStatusPanelBevel::pbLowered;
};

class TStatusPanels {
public:
    explicit TStatusPanels(TStatusBar& bar) : FBar(bar) {}
    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    TStatusPanel& Items(int index) const { return *FItems.at(static_cast<size_t>(index)); }
    TStatusPanel& operator[](int index) const { return Items(index); }
    TStatusPanel& Add();
    void Delete(int index);
    void Clear();
    int IndexOf(const TStatusPanel* panel) const noexcept;

private:
    TStatusBar& FBar;
    std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

class TStatusBar : public TStdControl {
public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;

    TStatusPanels& Panels() noexcept { return FPanels; }
    // The widths of the first panels at once (a width too many is ignored): the bar lays its parts
    // out again only when one of them changed.
    void SetPanelWidths(const std::vector<int>& widths);
    // One text across the whole bar instead of the panels.
    bool SimplePanel() const noexcept { return FSimplePanel; }
    void SetSimplePanel(bool value);
    const String& SimpleText() const noexcept { return FSimpleText; }
    void SetSimpleText(const String& text);
    bool SizeGrip() const noexcept { return FSizeGrip; }
    void SetSizeGrip(bool value);

    // Draws an owner-drawn panel (psOwnerDraw) on Canvas().
    std::function<void(TStatusBar& sender, TStatusPanel& panel, const TRect& rect)> OnDrawPanel;
    std::function<void(TStatusBar& sender)> OnClick;
    TCanvas& Canvas();
    // The panel rectangle the bar reports, in client pixels.
    TRect PanelRect(int index);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void HandleCreated() override;
    virtual void DrawPanel(TStatusPanel& panel, const TRect& rect);

private:
    friend class TStatusPanel;
    friend class TStatusPanels;
    void UpdateParts();
    void UpdatePanelText(int index, bool repaint);

    TStatusPanels FPanels;
    bool FSimplePanel = false;
    String FSimpleText;
    bool FSizeGrip = true;
    std::unique_ptr<TCanvas> FCanvas;
};

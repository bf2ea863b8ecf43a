// TGroupBox: the system's group frame with a caption; a container whose aligned children stay
// inside the frame.
#pragma once

#include "StdControl.h"

class TGroupBox : public TStdControl {
public:
    explicit TGroupBox(TComponent* owner);
    ~TGroupBox() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void AdjustClientRect(TRect& rect) override;
};

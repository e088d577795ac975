// The layer above the status panel that would carry up to four data panels (tags 10-13). The
// game creates none, so only the shown / hidden flag changes.
#pragma once

#include <cstdint>

#include "engine/Node.h"

class ScoreLayer : public eng::Layer {
public:
    static constexpr int kTagFirstPanel = 10;

    bool init() override;

    /// Slides the data panels whose keep flag is 0 in (show) or back out; keep points at four flags.
    bool popUpData(bool show, const int8_t* keep);
    bool popUpData(bool show, const char* keep) {
        return popUpData(show, reinterpret_cast<const int8_t*>(keep));
    }

    virtual bool getDataShown() const { return dataShown; }
    virtual void setDataShown(bool v) { dataShown = v; }

protected:
    bool dataShown = false;
};

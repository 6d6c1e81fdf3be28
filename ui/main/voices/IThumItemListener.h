#pragma once

// What a voice tile of the voice picker reports: its listen button (play:
// the tile was idle), its use button and a click on the tile. Each answers
// whether it handled the report. UI thread only.
class IThumItemListener {
public:
    virtual ~IThumItemListener() = default;
    virtual bool OnTryListen(int tile, bool play) = 0;
    virtual bool OnUseVoice(int tile) = 0;
    virtual bool OnSelectVoice(int tile) = 0;
};

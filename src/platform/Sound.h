#pragma once

#include <QString>

// Named desktop event sounds (freedesktop sound theme names such as "dialog-warning").
class Sound {
public:
    virtual ~Sound() = default;
    // Plays the event sound; any failure means silence, never an error or a wait.
    virtual void play(const QString& eventId) = 0;
};

// Used until a real sound backend is installed; plays nothing.
class SilentSound : public Sound {
public:
    void play(const QString&) override {}
};

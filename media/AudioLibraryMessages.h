#pragma once

// The sound libraries under PortAudio print to standard error while PortAudio probes the devices:
// alsa-lib an "ALSA lib ..." line for each device of its configuration that is not there, libjack
// "Cannot connect to server ..." when no JACK server runs. Their lines are diagnostics, not the
// program's: QuietAudioLibraryMessages silences both unless the user asked for debug output
// (TVC_DEBUG), in which case they print as the libraries' own defaults do. Call it before
// Pa_Initialize; the libraries' handlers are process-wide. A library that is not loaded is left
// alone. Thread-safe as far as the libraries' own setters are.
void QuietAudioLibraryMessages();

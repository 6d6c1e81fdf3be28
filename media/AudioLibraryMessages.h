#pragma once

// The sound libraries under PortAudio print to standard error while PortAudio probes the devices:
// alsa-lib an "ALSA lib ..." line for each device of its configuration that is not there, libjack
// "Cannot connect to server ..." when no JACK server runs, and alsa-plugins' JACK device a
// "snd_pcm_jack_open: WARNING: JACK client name ... truncated" line for each direction it is opened
// in. Their lines are diagnostics, not the program's: QuietAudioLibraryMessages silences them unless
// the user asked for debug output (TVC_DEBUG), in which case they print as the libraries' own
// defaults do. A library that is not loaded is left alone.
//
// alsa-lib and libjack print through handlers, which are replaced. The JACK device prints with
// fprintf, past alsa-lib's handler, when the client name it makes does not fit its 31 bytes (its
// default "<program>.<P|C>.<pid>.<count>" never does for this program): every JACK device of
// alsa-lib's configuration is given a client name that fits instead ("<program>.<pid>", or the name
// it is configured with, shortened), so that it has nothing to say. JACK makes a name unique itself
// when two clients share it. That is a change to alsa-lib's loaded configuration: it lasts until
// alsa-lib loads the configuration again (after Pa_Terminate, or when its files change), and a
// later debug call does not undo it.
//
// Call it before Pa_Initialize, on the thread that then calls it, while no other thread opens a
// sound device: the handlers are process-wide, and alsa-lib does not lock its configuration against
// the threads that read it.
void QuietAudioLibraryMessages();

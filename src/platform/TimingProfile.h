#pragma once
// Every duration that the program waits for, in one injectable place. The
// defaults are the program's real values; tests install a short profile so
// they never sit through the real waits. Other subsystems add their
// durations here as they need them.

namespace mirvane {

struct TimingProfile {
  // Device link
  int ReplyTimeoutMs = 3000;       // first reply byte of a normal or probe try
  int ScanReplyTimeoutMs = 250;    // one try of the slave-ID scan on the serial link
  int FrameGapMs = 80;             // reply silence gap at 9600 baud and above
  int CompatFrameGapMs = 50;       // the same for the firmware-compatibility query
  int RetryPauseMs = 50;           // blocking pause between two tries
  int StopPauseMs = 400;           // blocking pause before the device Stop command
  int TcpConnectTimeoutMs = 5000;  // connecting to the device's TCP port

  // Firmware update (boot-loader link)
  int BootReplyTimeoutMs = 5000;   // serial: since the send or the last received bytes
  int BootEraseGapMs = 2000;       // frame gap of the erase commands (the device erases before it answers)

  // Ladder editor
  int PastePauseMs = 500;          // the ladder rests after a paste, window events held back

  // Run mode
  int RunPassMs = 10;              // between two passes of a PC run (the run clock counts hundredths)
  int RunRepaintMs = 20;           // at least this long between two live displays (about 50 a second)

  // Device screen
  int ZKeyModeMs = 10000;          // the Z-key mode ends this long after ALT or the last Z press
  int ReturnToTopMessageMs = 10000;  // the screen goes back to the top message after paging

  // Printing
  int PrintLayoutPauseMs = 500;    // the editor repaints in its print look before the pages
  int PrintCapturePauseMs = 5;     // before each page of the detailed print is captured

  // Device utilities
  int BacklightPauseMs = 200;      // between reading the record and writing the new backlight mode
  int DateTimeItemPauseMs = 20;    // between the date and the time item of an old device's clock

  // Start-up
  int SplashMs = 4000;             // the splash stays this long after it is shown

  // Device simulator
  int SimLibraryWaitMs = 1000;     // after the image file is written, and after the library ended
  int SimRepaintMs = 20;           // the start-up repaints of the device picture
  int SimTickMs = 1;               // the simulation tick
  int SimHoldCountMs = 1000;       // counts the start key's hold in seconds
  int SimBlinkMs = 500;            // Run and Power LEDs blinking
  int SimErrorBlinkMs = 200;       // Error LED blinking
};

// The profile in use; the program keeps the defaults.
const TimingProfile& Timing();
// Installs `profile` (nullptr: back to the defaults). The caller keeps it alive.
void SetTiming(const TimingProfile* profile);

}  // namespace mirvane

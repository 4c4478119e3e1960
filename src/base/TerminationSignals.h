#pragma once

// Makes SIGINT, SIGTERM and SIGHUP end the application's event loops instead
// of the process, so the steps after the loop (ending the companion
// programs) still run when the console is stopped with Ctrl-C or kill. A
// second signal of the same kind ends the process as usual. Needs the
// application object.
void quitEventLoopOnTerminationSignals();

// True once such a signal has arrived. Start-up asks after each box it
// shows: a signal that closed the box ends the program instead of letting
// it go on to open the window.
bool terminationRequested();

// Tests only: forget that a signal arrived.
void clearTerminationRequestForTests();

#pragma once

// Keeps Qt's own messages that tell a user nothing out of standard error (a cron user's mail, a
// unit's journal): the notice that the session names no runtime folder, and what the offscreen
// platform cannot do for a window that nobody sees. Every other warning, and every critical or
// fatal message, is passed on as Qt would write it; debug and information messages are dropped.
void KeepQtNoiseOutOfStandardError();

// Gives Qt a private runtime folder of the program's own when the session names none, so that
// Qt neither complains nor falls back to a folder of its choosing.
void ProvideRuntimeFolder();

#pragma once

// Prints what a host sees of the bundle: identity, buses, parameters and a short render.
// Returns a process exit code: 0 when the plug-in loaded and its note was audible.
int printHostView();

// The patch script's commands, run against the loaded game image, the recognised release's
// table and the redirect names. Any error ends the loader through its error reports.
#pragma once

// Reads and runs the whole script named by Loader.ScriptName; returns after "%end".
void RunScript();

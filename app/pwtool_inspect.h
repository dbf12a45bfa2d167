// pwtool inspect and pwtool extract: what a built setup holds, and its files written out.
#pragma once

// pwtool inspect SETUP [--password P] [--json]. argv[0] is "inspect".
int PwtoolInspect(int argc, char** argv);
// pwtool extract SETUP -o DIR [--password P]. argv[0] is "extract".
int PwtoolExtract(int argc, char** argv);

// pwtool pack and pwtool unpack: files to packed streams and back.
#pragma once

// pwtool pack [-l LEVEL] OUT IN...: each IN as one packed stream, in order, all from one
// Compressor. argv[0] is "pack".
int PwtoolPack(int argc, char** argv);
// pwtool unpack IN OUT: the packed streams of IN read one after another with one decoder state,
// their bytes written to OUT concatenated. argv[0] is "unpack".
int PwtoolUnpack(int argc, char** argv);

// Parsing on other threads. A chunk's parse depends only on the match finder as it stood before
// the chunk and on the chunk's bytes (see parse_loop.h), never on the coder's trees or recent
// distances, and the finder's state after a chunk depends only on its bytes. So one thread enters
// every chunk into the Compressor's finder, handing a copy of the state before it to a worker;
// the workers parse chunks side by side; the caller's thread codes their tokens in chunk order.
// The caller's thread keeps everything that touches the outside: it reads the input (copying each
// chunk for the others), writes the output and sends the progress reports, at the very points
// where a one-thread request would. The stream is the one-thread stream, byte for byte.
#pragma once
#include "compress/compressor.h"

struct ParseAhead;

// The threads of one Compressor: the one that enters chunks into its finder and `workers`
// parsing ones (at least one).
ParseAhead* ParseAheadCreate(Compressor* z, unsigned workers);
// Stops and joins the threads; called between requests only.
void ParseAheadDestroy(ParseAhead* a);
// The chunk loop of a compress request (after the length field, before the last byte is
// completed), with the parse on the threads. Only when no request read ahead is waiting. Once a
// request's own input is read, the Compressor's feed (if any) gives the inputs of later ones.
void CompressChunksAhead(ParseAhead* a, ChunkInput& in, BitWriter& out);
// The size of the oldest request read ahead, taken off the waiting ones; false when none waits.
bool ParseAheadTakeFed(ParseAhead* a, uint32_t& size);
// The chunk loop of that request.
void CompressFedAhead(ParseAhead* a, BitWriter& out);

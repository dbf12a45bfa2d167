// Parsing ahead on a second thread: the parse (match finding and lazy evaluation) depends only
// on the match finder, never on the coder's trees or recent distances, so a helper thread parses
// while the caller's thread codes the tokens, through a bounded queue of token blocks. The
// caller's thread keeps everything that touches the outside: it reads the input (copying each
// chunk for the helper), writes the output and sends the progress reports, at the very points
// where a one-thread request would. The stream is the one-thread stream, byte for byte.
#pragma once
#include "compress/compressor.h"

struct ParseAhead;

// The helper thread of one Compressor; it parses with the Compressor's match finder.
ParseAhead* ParseAheadCreate(Compressor* z);
// Stops and joins the helper; called between requests only.
void ParseAheadDestroy(ParseAhead* a);
// The chunk loop of a compress request (after the length field, before the last byte is
// completed), with the parse on the helper.
void CompressChunksAhead(ParseAhead* a, ChunkInput& in, BitWriter& out);

// The map chunk of the project and map files (TMap::Save and TMap::Load, declared with the map)
// and the layer chunk that stores each tile and block plane in it: a piece count, then for
// every piece of at most 65536 source bytes its packed size and its Carmack-packed bytes.
#pragma once

#include <cstdio>

// Writes the layer chunk of byteCount bytes of plane. Raises ETextError "Error writing layer
// chunk count!", "Error writing layer chunk size!" or "Error writing layer chunk!" when the
// stream refuses a field, and "Error writing layer chunk! A packed piece would exceed 65536
// bytes." for a piece whose packed form could not be read back (only a plane full of words
// the codec must escape comes near it).
void WriteLayerChunk(FILE* f, const void* plane, int byteCount);

// Reads a layer chunk into plane, which holds byteCount bytes, and fills it exactly. Raises
// ETextError "Error reading layer chunk count!", "Error reading layer chunk size!" (also for
// a packed size above 65536) or "Error reading layer chunk!" when the stream ends early,
// "Damaged layer chunk!" when a piece does not unpack, and "Layer chunk does not match the
// map size!" when the pieces would fill more or less than the plane. Nothing is ever written
// outside the plane; on an error the plane holds what was read so far.
void ReadLayerChunk(FILE* f, void* plane, int byteCount);

#pragma once
// Memory that starts as a copy of a fixed image and costs nothing until it is written.
//
// An image is filled once; each copy of it is a private mapping whose pages are the image's
// own shared pages until the program writes one, which then becomes the copy's own. A
// record of defaults that the program keeps many of (the channel records, the neutral
// target spectra) thereby takes memory only where a copy was changed, and resetting a copy
// to the image gives back every page at once.
//
// All calls come from one thread at a time (the UI thread). A copy is used like any other
// memory; only its allocation, reset, whole-copy and release go through here.
#include <cstddef>
#include <functional>

struct Memory_Image;

// A new image of `bytes` bytes, zeroed and then passed to `fill`. nullptr when the system
// gives no such memory (the caller then allocates plainly).
Memory_Image* Create_Memory_Image(std::size_t bytes, const std::function<void(void*)>& fill);
// Closes the image; copies still mapped keep their contents but can no longer be reset.
void Release_Memory_Image(Memory_Image* image);

// A new copy of the image, or nullptr.
void* Map_Image_Copy(Memory_Image* image);
// True when `memory` is the start of a live copy.
bool Is_Image_Copy(const void* memory);
// Makes the copy equal to its image again, dropping every page it owned. False (and nothing
// changed) when `memory` is not a copy or its image is gone.
bool Restore_Image_Copy(void* memory);
// Makes copy `destination` equal to copy `source` of the same image, moving only the pages
// `source` owns. False (and nothing changed) unless both are copies of one live image.
bool Copy_Image_Copy(void* destination, const void* source);
// Bytes of the copy that are its own (written since it was mapped or last restored).
std::size_t Owned_Image_Bytes(const void* memory);
// Unmaps a copy. False (and nothing done) when `memory` is not a copy.
bool Unmap_Image_Copy(void* memory);

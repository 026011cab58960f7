// The graph factory: the graph kind that shows a measurement of a data type.
// The host window makes one graph per measurement buffer through it and then
// attaches the buffer (CGraph::AttachBuffer); the graph reads the exact data
// type from the buffer, so one kind serves several codes.
//
// The spectra get the cascade kind with views where the host has a history;
// min/max types are shown by the kind they wrap.
#pragma once

#include <cstdint>
#include <memory>

class CGraph;

// A new graph for the definition's data type and base type (the wrapped type
// of the density and min/max wrappers); `withViews` picks the history kind of
// the spectra (the cascade views). Only constructed: no window, no buffer.
// Null for a code no kind shows (two-channel Vorn, IR camera, image, codes
// without a data type) and for the motor-current analysis until its graph
// kind is wired here.
std::unique_ptr<CGraph> CreateGraph(std::int32_t dataType, std::int32_t baseType, bool withViews);

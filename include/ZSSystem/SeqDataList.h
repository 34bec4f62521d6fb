// The two music lists: each sequence's and each stream's volume byte, read
// from text files ("BgmList.txt": pairs of name and volume; "StreamList.txt":
// name, stream number and volume), each ended by the token "endoffile". A
// list is looked through from its top at every lookup.
#pragma once

#include <cstdint>

#include "ZSSystem/ZSCommon.h"

namespace ZSSystem {

class SeqDataList : public TextDataBase, public SingletonBase<SeqDataList> {
public:
    static constexpr int kNameBytes = 32;
    SeqDataList() : SingletonBase<SeqDataList>(this) {}
    // Makes the instance; none may exist.
    static SeqDataList* create();
    // The volume of the named sequence; a name the list lacks is fatal.
    uint8_t getVolume(const char* name);
    // The base's load, then noteFaults.
    bool loadFile(const char* file, Alloc alloc);
    // One walk of the whole list as the lookups read it, stopping nowhere: a
    // list without its end, with a name too long for a lookup or with values
    // that hold no number is named in one line.
    void noteFaults() const;
};

class StreamDataList : public TextDataBase, public SingletonBase<StreamDataList> {
public:
    static constexpr uint32_t kStreamNumberMask = 0xFFF;
    StreamDataList() : SingletonBase<StreamDataList>(this) {}
    static StreamDataList* create();
    // The volume of the stream whose number is the id's low 12 bits.
    uint8_t getVolume(uint32_t streamId);
    // As the sequence list's.
    bool loadFile(const char* file, Alloc alloc);
    void noteFaults() const;
};

} // namespace ZSSystem

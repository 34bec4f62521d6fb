// Writes the seed corpus of the quirk test list harness: a plain list with
// an empty entry, a plus and seconds; a name over 15 characters; over 16
// entries; bad, huge and non-finite numbers; a cut entry; the words that
// carry numbers (strokes, colours, sprouts, effects) and hour values.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(quirks_test_list, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("plain.txt", std::string("doze,,wave@+12,five@30"));
    folder.put("long-name.txt", std::string("abcdefghijklmnopqrstuvwxyz0123456789@5,x"));
    folder.put("many.txt", std::string("a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t"));
    folder.put("bad-numbers.txt", std::string("wave@zz,five@1e999,doze@nan,peek@-inf,hop@+"));
    folder.put("cut.txt", std::string("wave@"));
    folder.put("only-separators.txt", std::string(",,,@,@+,"));
    folder.put("pet-words.txt", std::string("pet,pet3s,pet0,pet99999999999,pet2q,pet12y@1"));
    folder.put("place-words.txt", std::string("place,place0,place4,place7,placexx,sprout2,sprout9,sprout"));
    folder.put("effect-words.txt", std::string("fx0,fx1n,fx2n,fx3,fx2nn,f,x,3"));
    folder.put("hour.txt", std::string("20"));
    folder.put("hour-odd.txt", std::string("-3,1e999,nan,24.5,17.25"));
    return 0;
}

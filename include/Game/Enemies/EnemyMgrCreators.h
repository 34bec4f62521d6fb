// Defined in src/plugProjectBrasselU/families.
// The species managers of src/plugProjectBrasselU (the bosses, the Kabuto
// and Frog families) enter their creators with the general enemy manager,
// so that a section makes each species' own manager by type id and not a
// plain stand-in one. The game program runs this before main(); a test that
// wants the stand-ins for these types keeps its own creators.
#pragma once

namespace Game {

void registerEnemyMgrCreators();

} // namespace Game

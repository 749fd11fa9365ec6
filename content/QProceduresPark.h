// The tour from the visitor centre into the park, and the sequences of the hut: the first
// meeting with the woman, the greeting before a delivery, the photo, the four proofs, the new
// topics and the farewell. Each appends its lines to the action queue and returns.
#pragma once

namespace QProcedures {

// The tour group, the jeeps and Elio leave the visitor centre for the park.
void ProcBesucherzentrumVerlassen();

void SeqHideoutFirstMeeting();
void SeqHideoutResume();
void SeqHideoutGreeting();
void SeqShowPhotoAtHideout();
void SeqDeliverStone();
void SeqDeliverSalt();
void SeqDeliverDisk();
void SeqDeliverCylinder();
void SeqHideoutFarewell();
void SeqHideoutNewTopics();

} // namespace QProcedures

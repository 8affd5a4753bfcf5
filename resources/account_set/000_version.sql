-- Schema version of the account set; an account set below 13 is refused.
CREATE TABLE "VER" ("Ver" INTEGER);
INSERT INTO "VER" ("Ver") VALUES (13);

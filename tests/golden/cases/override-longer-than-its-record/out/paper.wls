\WordlarkEntry{gloa@{a}{A}{the a}{}{glo}{h}{\WordlarkPage{n}{22}}|WordlarkNull}{0}
